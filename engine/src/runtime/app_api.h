/* The engine's application interface: the one door between the UI engine (in the host process)
 * and the application library that it loads. Plain C, so that the two sides need share no
 * compiler, runtime or heap: everything crosses as numbers, C strings and opaque handles.
 *
 * Threads: every function is called on the UI thread, and every callback arrives there, except
 * post_task, which any thread may call.
 * Strings: UTF-8. Strings handed to a callback are valid only for the duration of that call.
 * Coordinates: logical pixels of the view; the engine applies the device scale. */
#ifndef ENGINE_APP_API_H
#define ENGINE_APP_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ENGINE_APP_API_VERSION 1
/* The symbol the engine looks up in the application library when the project names none. */
#define ENGINE_APP_DEFAULT_ENTRY "engine_app_main"

typedef struct EngineHandle EngineHandle;
typedef struct EngineCanvas EngineCanvas;
typedef struct EngineParagraph EngineParagraph;

/* ---- Events ---------------------------------------------------------------------------- */

enum {
  ENGINE_EVENT_POINTER_MOVE = 1,
  ENGINE_EVENT_POINTER_DOWN = 2,
  ENGINE_EVENT_POINTER_UP = 3,
  ENGINE_EVENT_POINTER_ENTER = 4,
  ENGINE_EVENT_POINTER_LEAVE = 5,
  ENGINE_EVENT_WHEEL = 6,
  ENGINE_EVENT_KEY_DOWN = 7,
  ENGINE_EVENT_KEY_REPEAT = 8, /* a held key's auto-repeat: neither a new press nor a release */
  ENGINE_EVENT_KEY_UP = 9,
  ENGINE_EVENT_TEXT = 10, /* text typed, after the keyboard layout */
  ENGINE_EVENT_FOCUS_IN = 11,
  ENGINE_EVENT_FOCUS_OUT = 12,
  ENGINE_EVENT_METRICS = 13,    /* the view's size or scale changed */
  ENGINE_EVENT_BRIGHTNESS = 14, /* the system's light/dark preference changed */
  ENGINE_EVENT_LOCALE = 15,     /* the system locale changed */
  ENGINE_EVENT_FONTS = 16       /* system fonts were added or removed; text must be laid out anew */
};

enum { ENGINE_MOD_SHIFT = 1, ENGINE_MOD_CONTROL = 2, ENGINE_MOD_ALT = 4, ENGINE_MOD_META = 8 };

/* Logical keys: a character key is its Unicode code point (lower case for letters, 0x20 for
 * Space); other keys use values above the Unicode range. */
enum {
  ENGINE_KEY_SPACE = 0x20,
  ENGINE_KEY_ENTER = 0x110001,
  ENGINE_KEY_ESCAPE = 0x110002,
  ENGINE_KEY_TAB = 0x110003,
  ENGINE_KEY_BACKSPACE = 0x110004,
  ENGINE_KEY_DELETE = 0x110005,
  ENGINE_KEY_LEFT = 0x110006,
  ENGINE_KEY_RIGHT = 0x110007,
  ENGINE_KEY_UP = 0x110008,
  ENGINE_KEY_DOWN = 0x110009,
  ENGINE_KEY_HOME = 0x11000A,
  ENGINE_KEY_END = 0x11000B,
  ENGINE_KEY_PAGE_UP = 0x11000C,
  ENGINE_KEY_PAGE_DOWN = 0x11000D,
  ENGINE_KEY_CONTEXT_MENU = 0x11000E,
  ENGINE_KEY_SHIFT = 0x110010,
  ENGINE_KEY_CONTROL = 0x110011,
  ENGINE_KEY_ALT = 0x110012,
  ENGINE_KEY_META = 0x110013,
  ENGINE_KEY_F1 = 0x110021 /* F2 to F12 follow */
};

typedef struct EngineEvent {
  uint32_t type;
  uint32_t modifiers;      /* ENGINE_MOD_* held during the event */
  double x, y;             /* pointer events: position in the view */
  double scrollX, scrollY; /* wheel: logical pixels; positive scrollY moves the content up */
  uint32_t button;         /* pointer down/up: 1 left, 2 middle, 3 right */
  uint32_t key;            /* key events: ENGINE_KEY_* or a code point */
  const char* text;        /* ENGINE_EVENT_TEXT */
} EngineEvent;

typedef struct EngineViewMetrics {
  double width, height; /* logical pixels */
  double scale;         /* physical pixels per logical pixel */
} EngineViewMetrics;

/* ---- Drawing --------------------------------------------------------------------------- */

typedef struct EngineRect {
  float left, top, right, bottom;
} EngineRect;

/* Circular corner radii, clockwise from the top left. Radii that do not fit are scaled down. */
typedef struct EngineRoundedRect {
  EngineRect rect;
  float topLeft, topRight, bottomRight, bottomLeft;
} EngineRoundedRect;

typedef struct EngineGradientStop {
  float offset; /* 0 at the start point, 1 at the end */
  uint32_t argb;
} EngineGradientStop;

/* A solid colour (0xAARRGGBB, straight alpha, sRGB), or a linear gradient when stopCount > 0. */
typedef struct EnginePaint {
  uint32_t argb;
  uint32_t stopCount;
  const EngineGradientStop* stops;
  float startX, startY, endX, endY;
} EnginePaint;

enum {
  ENGINE_PATH_MOVE = 0,
  ENGINE_PATH_LINE = 1,
  ENGINE_PATH_QUAD = 2,
  ENGINE_PATH_CUBIC = 3,
  ENGINE_PATH_CLOSE = 4
};
enum { ENGINE_FILL_NONZERO = 0, ENGINE_FILL_EVENODD = 1 };

/* A path: verbs with their points (x, y pairs: 1 for move and line, 2 for quad, 3 for cubic). */
typedef struct EnginePath {
  const uint8_t* verbs;
  size_t verbCount;
  const float* points; /* x0, y0, x1, y1, ... */
  size_t pointCount;   /* number of points, not floats */
  uint32_t fillRule;
} EnginePath;

/* ---- Text ------------------------------------------------------------------------------ */

enum { ENGINE_ALIGN_START = 0, ENGINE_ALIGN_CENTER = 1, ENGINE_ALIGN_END = 2 };

typedef struct EngineTextStyle {
  const char* family; /* "sans-serif" (the platform's UI face) or "monospace"; others fall back */
  float size;         /* logical pixels */
  uint32_t weight;    /* 100-900 */
  uint32_t argb;
  float lineHeight;  /* multiple of the size; 0 for the font's own */
  uint32_t align;    /* ENGINE_ALIGN_* */
  uint32_t maxLines; /* 0: no limit; the last line kept ends in an ellipsis */
  /* BCP 47 tag guiding font choice for Han text ("ja", "zh", ...); may be null */
  const char* locale;
  float letterSpacing; /* logical pixels added after each character */
} EngineTextStyle;

typedef struct EngineParagraphMetrics {
  float width; /* the widest line */
  float height;
  float minIntrinsicWidth; /* the widest unbreakable piece */
  float maxIntrinsicWidth; /* the width without any breaks */
  float firstBaseline;
  uint32_t lineCount;
  uint32_t exceededMaxLines;
} EngineParagraphMetrics;

/* ---- The interface table --------------------------------------------------------------- */

typedef struct EngineChannelReply {
  void (*call)(void* data, int ok, const char* result); /* result: JSON when ok, else a message */
  void* data;
} EngineChannelReply;

typedef struct EngineAppCallbacks {
  void* data;
  void (*onEvent)(void* data, const EngineEvent* event);
  /* Record the frame into `canvas`. Called after request_frame, once per frame. */
  void (*onFrame)(void* data, EngineCanvas* canvas, const EngineViewMetrics* metrics);
  /* The engine is shutting down: the application releases what it holds. */
  void (*onShutdown)(void* data);
} EngineAppCallbacks;

typedef struct EngineAppApi {
  uint32_t version; /* ENGINE_APP_API_VERSION */
  uint32_t size;    /* sizeof(EngineAppApi) of the engine that filled it */
  EngineHandle* engine;

  void (*setCallbacks)(EngineHandle* engine, const EngineAppCallbacks* callbacks);
  void (*getMetrics)(EngineHandle* engine, EngineViewMetrics* out);

  /* Run loop */
  int64_t (*nowMicros)(EngineHandle* engine);
  void (*postTask)(EngineHandle* engine, void (*task)(void* data), void* data); /* any thread */
  uint64_t (*startTimer)(EngineHandle* engine, int64_t delayMicros, void (*fire)(void* data),
                         void* data);
  void (*cancelTimer)(EngineHandle* engine, uint64_t timer);

  /* Frames */
  void (*requestFrame)(EngineHandle* engine);

  /* Canvas: valid only during onFrame */
  void (*save)(EngineCanvas* canvas);
  void (*saveLayer)(EngineCanvas* canvas, float opacity);
  void (*restore)(EngineCanvas* canvas);
  void (*translate)(EngineCanvas* canvas, float dx, float dy);
  void (*scale)(EngineCanvas* canvas, float sx, float sy);
  void (*clipRect)(EngineCanvas* canvas, const EngineRect* rect);
  void (*clipRoundedRect)(EngineCanvas* canvas, const EngineRoundedRect* rect);
  void (*fillRect)(EngineCanvas* canvas, const EngineRect* rect, const EnginePaint* paint);
  void (*fillRoundedRect)(EngineCanvas* canvas, const EngineRoundedRect* rect,
                          const EnginePaint* paint);
  void (*fillOval)(EngineCanvas* canvas, const EngineRect* bounds, const EnginePaint* paint);
  void (*fillPath)(EngineCanvas* canvas, const EnginePath* path, const EnginePaint* paint);
  /* A border of `width` inside the rounded rectangle's edge. */
  void (*border)(EngineCanvas* canvas, const EngineRoundedRect* rect, float width,
                 const EnginePaint* paint);
  void (*drawParagraph)(EngineCanvas* canvas, const EngineParagraph* paragraph, float x, float y);

  /* Text: paragraphs are owned by the application and released by it. Lines wrap at maxWidth;
   * a negative or infinite maxWidth means no wrapping. Ill-formed UTF-8 shows as U+FFFD. */
  EngineParagraph* (*createParagraph)(EngineHandle* engine, const char* text, size_t length,
                                      const EngineTextStyle* style, float maxWidth);
  void (*paragraphMetrics)(const EngineParagraph* paragraph, EngineParagraphMetrics* out);
  /* The byte offset in the text nearest to the point. */
  size_t (*paragraphHitTest)(const EngineParagraph* paragraph, float x, float y);
  /* Boxes covering bytes [start, end); writes at most `capacity` and returns how many exist. */
  size_t (*paragraphSelectionBoxes)(const EngineParagraph* paragraph, size_t start, size_t end,
                                    EngineRect* out, size_t capacity);
  void (*releaseParagraph)(EngineParagraph* paragraph);

  /* Channels to the native side. The call is routed from the run loop, so plugins that the host
   * registers after the entry returns still answer calls made in the entry; the reply arrives
   * exactly once, always after this returns. */
  void (*invokeChannel)(EngineHandle* engine, const char* channel, const char* method,
                        const char* argumentsJson, EngineChannelReply reply);

  /* Services */
  /* 1 when the clipboard took the text, 0 when it refused it. */
  int (*setClipboardText)(EngineHandle* engine, const char* text);
  int (*platformBrightnessIsDark)(EngineHandle* engine);
  /* The system locale as a BCP 47 tag; the engine keeps the string until the next call. */
  const char* (*systemLocale)(EngineHandle* engine);
  /* Diagnostic output: stream 1 is standard output, 2 standard error. */
  void (*writeOutput)(EngineHandle* engine, int stream, const char* text);

  /* Calls onReadable on the UI thread whenever the descriptor has data (or was closed), until the
   * watch is removed. 0 where the platform's loop watches no descriptors (Windows, headless). */
  uint64_t (*watchDescriptor)(EngineHandle* engine, int fd, void (*onReadable)(void* data),
                              void* data);
  void (*unwatchDescriptor)(EngineHandle* engine, uint64_t watch);

  /* Retained groups; present when `size` reaches them. A group names what is recorded between
   * begin_group and end_group. A frame that changes only groups calls repaint_group before
   * recording anything, then records that group's new content in the coordinates the group had
   * (repaint_group again for the next one); the engine keeps the rest of the last frame and
   * repaints only the area of the replaced content, old and new. repaint_group answers 0 when it
   * cannot (the group is unknown, or the whole view must be drawn): the frame is then recorded
   * whole, as if repaint_group had not been called. */
  void (*beginGroup)(EngineCanvas* canvas, uint64_t id);
  void (*endGroup)(EngineCanvas* canvas);
  int (*repaintGroup)(EngineCanvas* canvas, uint64_t id);

  /* Present when `size` reaches it. Calls `fire` every `periodMicros` until cancel_timer, each
   * time scheduled from the last one's deadline; the engine keeps its record between runs. */
  uint64_t (*startPeriodicTimer)(EngineHandle* engine, int64_t periodMicros,
                                 void (*fire)(void* data), void* data);
} EngineAppApi;

/* The application library's entry. Returns 0 when it started. */
typedef int (*EngineAppEntry)(const EngineAppApi* api, int argc, const char* const* argv);

#ifdef __cplusplus
}
#endif

#endif /* ENGINE_APP_API_H */
