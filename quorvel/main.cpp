#include "quorvel/main.h"

#include "quorvel/engine_binding.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Stands in for the root view `App` until the start-up sequence and the root view exist: it only
// proves that the host shows what the application runs. Replace it, and this main, with them.
class RootViewPlaceholder : public QWidget {
public:
    RootViewPlaceholder()
    {
        setObjectName(QStringLiteral("rootViewPlaceholder"));
        auto* layout = new QVBoxLayout(this);
        auto* name = new QLabel(QStringLiteral("quorvel"), this);
        name->setObjectName(QStringLiteral("productName"));
        name->setAlignment(Qt::AlignCenter);
        QFont font = name->font();
        font.setPointSizeF(font.pointSizeF() * 3);
        font.setBold(true);
        name->setFont(font);
        layout->addStretch();
        layout->addWidget(name);
        layout->addStretch();
    }
};

} // namespace

int quorvelMain(const QStringList& args)
{
    Q_UNUSED(args);
    EngineBinding& binding = EngineBinding::ensureInitialized();
    binding.runApp(std::make_unique<RootViewPlaceholder>());
    return 0;
}
