#pragma once
// The C interface between the host program and the application library (data/app.so).
//
// The host owns the QApplication and the top-level window; the library is the engine: it starts
// the application from its entry point and makes the view, a QWidget that the host embeds as the
// window's content. Plain C so that nothing of C++ crosses the boundary except the view pointer,
// which both sides read with the same Qt. No call may throw.
//
// Start: quorvel_engine_create runs the application's entry point with the entry arguments and
// makes the view. It returns null when the application cannot start (unknown entry point, the
// entry point failed, another engine is running); quorvel_engine_view returns null when no view
// could be made. Either way the host cannot show anything and ends with exit code 1.

#ifdef __cplusplus
extern "C" {
#endif

#define QUORVEL_ENGINE_ABI_VERSION 1

typedef struct QuorvelEngineProject {
    int abiVersion;               // QUORVEL_ENGINE_ABI_VERSION
    const char* assetsPath;       // UTF-8, absolute: the assets folder inside data/
    const char* entrypoint;       // UTF-8; empty or null for the default entry point
    const char* const* arguments; // UTF-8 texts, in order
    int argumentCount;
    int width; // the view's first size, in the window's device-independent pixels
    int height;
} QuorvelEngineProject;

typedef struct QuorvelEngine QuorvelEngine;
typedef void (*QuorvelFrameCallback)(void* userData);

#define QUORVEL_ENGINE_SYMBOL_CREATE "quorvel_engine_create"
#define QUORVEL_ENGINE_SYMBOL_VIEW "quorvel_engine_view"
#define QUORVEL_ENGINE_SYMBOL_DESTROY "quorvel_engine_destroy"
#define QUORVEL_ENGINE_SYMBOL_REGISTER_SERVICE "quorvel_engine_register_service"
#define QUORVEL_ENGINE_SYMBOL_ON_NEXT_FRAME "quorvel_engine_on_next_frame"
#define QUORVEL_ENGINE_SYMBOL_FORCE_REDRAW "quorvel_engine_force_redraw"
#define QUORVEL_ENGINE_SYMBOL_RELOAD_FONTS "quorvel_engine_reload_fonts"
#define QUORVEL_ENGINE_SYMBOL_HANDLE_WINDOW_EVENT "quorvel_engine_handle_window_event"

// Starts the engine and the application; null when it cannot.
typedef QuorvelEngine* (*QuorvelEngineCreateFn)(const QuorvelEngineProject* project);
// The view (a QWidget*), owned by the engine until the host makes it a child of its window; null
// when there is none.
typedef void* (*QuorvelEngineViewFn)(QuorvelEngine* engine);
// Shuts the engine down and deletes the view if it still exists.
typedef void (*QuorvelEngineDestroyFn)(QuorvelEngine* engine);
// Registers a platform service under its registration name; non-zero on success.
typedef int (*QuorvelEngineRegisterServiceFn)(QuorvelEngine* engine, const char* name);
// Calls `callback` once, after the next frame has been drawn.
typedef void (*QuorvelEngineOnNextFrameFn)(QuorvelEngine* engine, QuorvelFrameCallback callback, void* userData);
// Asks for a frame to be drawn soon, so that a first frame is produced.
typedef void (*QuorvelEngineForceRedrawFn)(QuorvelEngine* engine);
// The system fonts changed.
typedef void (*QuorvelEngineReloadFontsFn)(QuorvelEngine* engine);
// Offers an event of the top-level window (a QEvent*) to the engine first; non-zero when the
// engine handled it and the window must not.
typedef int (*QuorvelEngineHandleWindowEventFn)(QuorvelEngine* engine, void* event);

#ifdef __cplusplus
}
#endif
