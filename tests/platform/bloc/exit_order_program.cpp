// A program that ends with a controller still held by the provider, as the test programs and a
// root view that never closed do: the controller goes during static destruction, after the
// statics made later than the provider's entries.
//
// Every allocation of this program gets pages of its own, and freeing one makes its pages
// unreadable for good, so a destructor that reads a list already destroyed stops the program
// with SIGSEGV instead of quietly reading stale bytes. "--read-freed" reads freed memory on
// purpose, to show that the fence catches it.

#include "platform/bloc/bloc.h"
#include "platform/bloc/provider.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <variant>

namespace {

// Keeps the returned memory aligned as operator new must (16 bytes on the platforms we build for).
constexpr std::size_t kHeader = 16;

std::size_t pageSize()
{
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

struct Ping {};
struct Idle {};

class ExitBloc : public bloc::Bloc<std::variant<Ping>, std::variant<Idle>> {
public:
    ExitBloc() : Bloc(Idle{}) {}

protected:
    QCoro::Task<void> handle(std::variant<Ping>) override { co_return; }
};

} // namespace

void* operator new(std::size_t size)
{
    const std::size_t page = pageSize();
    const std::size_t length = (size + kHeader + page - 1) / page * page;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(base) = length;
    return static_cast<char*>(base) + kHeader;
}

void operator delete(void* pointer) noexcept
{
    if (!pointer)
        return;
    char* base = static_cast<char*>(pointer) - kHeader;
    // Never unmapped, so the addresses are never handed out again.
    mprotect(base, *reinterpret_cast<std::size_t*>(base), PROT_NONE);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--read-freed") == 0) {
        auto* value = new int(7);
        volatile int* stale = value;
        delete value;
        return *stale == 7 ? 0 : 1;
    }
    // As a screen finds its controller: the provider keeps it until the program ends.
    bloc::controller<ExitBloc>();
    return 0;
}
