#include "picker/src/logic/x11/wayland/pipewire_capture.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "core/src/platform/native_library.h"

// PipeWire's headers build parameters with C macros (compound literals, statement expressions),
// which clang's pedantic mode flags where they are used.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wc99-extensions"
#pragma clang diagnostic ignored "-Wgnu-statement-expression"
#endif

namespace dapplet::wayland {

namespace {

constexpr const char* kLibrary = "libpipewire-0.3.so.0";
// Room for a pointer image in the metadata; the picker needs only the position, but a producer
// may refuse a size too small for the image it sends.
constexpr int kCursorImageSide = 64;

struct Functions {
  void (*init)(int* argc, char*** argv);
  pw_thread_loop* (*threadLoopNew)(const char* name, const spa_dict* props);
  pw_loop* (*threadLoopGetLoop)(pw_thread_loop* loop);
  int (*threadLoopStart)(pw_thread_loop* loop);
  void (*threadLoopStop)(pw_thread_loop* loop);
  void (*threadLoopDestroy)(pw_thread_loop* loop);
  void (*threadLoopLock)(pw_thread_loop* loop);
  void (*threadLoopUnlock)(pw_thread_loop* loop);
  pw_context* (*contextNew)(pw_loop* loop, pw_properties* props, size_t size);
  void (*contextDestroy)(pw_context* context);
  pw_core* (*contextConnectFd)(pw_context* context, int fd, pw_properties* props, size_t size);
  int (*coreDisconnect)(pw_core* core);
  pw_properties* (*propertiesNew)(const char* key, ...);
  pw_stream* (*streamNew)(pw_core* core, const char* name, pw_properties* props);
  void (*streamDestroy)(pw_stream* stream);
  void (*streamAddListener)(pw_stream* stream, spa_hook* listener, const pw_stream_events* events,
                            void* data);
  int (*streamConnect)(pw_stream* stream, spa_direction direction, uint32_t target,
                       pw_stream_flags flags, const spa_pod** params, uint32_t count);
  pw_buffer* (*streamDequeueBuffer)(pw_stream* stream);
  int (*streamQueueBuffer)(pw_stream* stream, pw_buffer* buffer);
  int (*streamUpdateParams)(pw_stream* stream, const spa_pod** params, uint32_t count);
};

// The colour of one pixel of a 32-bit RGB format, by where each channel sits in its four bytes.
std::optional<PickedColor> decode(uint32_t format, const uint8_t* p) {
  switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
      return PickedColor(p[2], p[1], p[0]);
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
      return PickedColor(p[0], p[1], p[2]);
    case SPA_VIDEO_FORMAT_xRGB:
    case SPA_VIDEO_FORMAT_ARGB:
      return PickedColor(p[1], p[2], p[3]);
    case SPA_VIDEO_FORMAT_xBGR:
    case SPA_VIDEO_FORMAT_ABGR:
      return PickedColor(p[3], p[2], p[1]);
    default:
      return std::nullopt;
  }
}

// PipeWire keeps process-wide state (pw_init, the plugins it loads) that does not survive being
// unloaded and loaded again: once opened, the library stays until the process ends.
const korvel::platform::NativeLibrary& pipewireLibrary() {
  static std::mutex mutex;
  static std::unique_ptr<korvel::platform::NativeLibrary> library;
  std::lock_guard lock(mutex);
  if (!library) library = std::make_unique<korvel::platform::NativeLibrary>(kLibrary);
  return *library;
}

}  // namespace

void requirePipeWire() { pipewireLibrary(); }

struct PipeWireCapture::Impl {
  struct Stream {
    Impl* owner = nullptr;
    SharedMonitor monitor;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    // Negotiated frame layout.
    uint32_t format = SPA_VIDEO_FORMAT_UNKNOWN;
    int width = 0;
    int height = 0;
    // The newest buffer that holds a picture; kept from the producer until a newer one comes.
    pw_buffer* frame = nullptr;
    // Where the metadata last put the pointer, in frame pixels, and when (a count over all
    // streams), so that the monitor that saw it last wins.
    std::optional<spa_point> cursor;
    uint64_t cursorSeen = 0;
    // The stream stopped (its monitor was unplugged, or it failed): nothing more is read there.
    bool ended = false;
  };

  const korvel::platform::NativeLibrary& library = pipewireLibrary();
  Functions pw{};
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  spa_hook coreListener{};
  std::vector<std::unique_ptr<Stream>> streams;
  uint64_t cursorCount = 0;
  std::optional<std::string> failure;

  void bind();
  void start(int fd, const std::vector<SharedMonitor>& monitors);
  void stop();

  static void onCoreError(void* data, uint32_t id, int /*seq*/, int res, const char* message) {
    auto* self = static_cast<Impl*>(data);
    if (id != PW_ID_CORE) return;
    // An object of ours that the daemon no longer knows went with an unplugged monitor; that
    // stream's own state says whether it ended.
    if (res == -ENOENT) return;
    if (!self->failure) {
      self->failure = res == -EPIPE ? std::string("the PipeWire daemon went away")
                                    : std::string("PipeWire: ") + (message ? message : "error");
    }
  }

  static void onStateChanged(void* data, pw_stream_state /*old*/, pw_stream_state state,
                             const char* error) {
    auto* s = static_cast<Stream*>(data);
    if (s->owner->failure || s->ended) return;
    std::string why;
    if (state == PW_STREAM_STATE_ERROR) {
      why = std::string("a screen stream failed: ") + (error ? error : "error");
    } else if (state == PW_STREAM_STATE_UNCONNECTED) {
      why = "PipeWire stopped the screen stream";
    } else {
      return;
    }
    s->ended = true;
    s->cursor.reset();
    // One monitor unplugged ends its stream alone: the others go on.
    for (const auto& other : s->owner->streams) {
      if (!other->ended) return;
    }
    s->owner->failure = why;
  }

  static void onParamChanged(void* data, uint32_t id, const spa_pod* param) {
    auto* s = static_cast<Stream*>(data);
    if (id != SPA_PARAM_Format || !param) return;
    uint32_t mediaType = 0;
    uint32_t mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 ||
        mediaType != SPA_MEDIA_TYPE_video || mediaSubtype != SPA_MEDIA_SUBTYPE_raw) {
      return;
    }
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0) return;
    s->format = info.format;
    s->width = static_cast<int>(info.size.width);
    s->height = static_cast<int>(info.size.height);

    // Memory the CPU reads in place (not GPU buffers), and the pointer as metadata.
    uint8_t bytes[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
    const spa_pod* params[2];
    const int memory = (1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd);
    params[0] = static_cast<const spa_pod*>(
        spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
                                   SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 2, 16),
                                   SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(memory)));
    const int metaSize =
        static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) +
                         static_cast<size_t>(kCursorImageSide) * kCursorImageSide * 4);
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
        SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(metaSize, static_cast<int>(sizeof(spa_meta_cursor)), metaSize)));
    s->owner->pw.streamUpdateParams(s->stream, params, 2);
  }

  static void onRemoveBuffer(void* data, pw_buffer* buffer) {
    auto* s = static_cast<Stream*>(data);
    if (s->frame == buffer) s->frame = nullptr;
  }

  // Takes every waiting buffer: the newest picture is kept, everything else goes back at once.
  static void onProcess(void* data) {
    auto* s = static_cast<Stream*>(data);
    const Functions& pw = s->owner->pw;
    while (pw_buffer* buffer = pw.streamDequeueBuffer(s->stream)) {
      spa_buffer* spa = buffer->buffer;
      if (auto* meta = static_cast<spa_meta_cursor*>(
              spa_buffer_find_meta_data(spa, SPA_META_Cursor, sizeof(spa_meta_cursor)))) {
        // Id 0: nothing new about the pointer in this buffer.
        if (meta->id != 0) {
          const bool inside = meta->position.x >= 0 && meta->position.y >= 0 &&
                              meta->position.x < s->width && meta->position.y < s->height;
          if (inside) {
            s->cursor = meta->position;
            s->cursorSeen = ++s->owner->cursorCount;
          } else {
            s->cursor.reset();
          }
        }
      }
      const bool picture = spa->n_datas > 0 && spa->datas[0].data && spa->datas[0].chunk &&
                           spa->datas[0].chunk->size > 0 &&
                           (spa->datas[0].chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) == 0;
      if (picture) {
        if (s->frame) pw.streamQueueBuffer(s->stream, s->frame);
        s->frame = buffer;
      } else {
        pw.streamQueueBuffer(s->stream, buffer);
      }
    }
  }
};

void PipeWireCapture::Impl::bind() {
  pw = Functions{
      library.bind<decltype(Functions::init)>("pw_init"),
      library.bind<decltype(Functions::threadLoopNew)>("pw_thread_loop_new"),
      library.bind<decltype(Functions::threadLoopGetLoop)>("pw_thread_loop_get_loop"),
      library.bind<decltype(Functions::threadLoopStart)>("pw_thread_loop_start"),
      library.bind<decltype(Functions::threadLoopStop)>("pw_thread_loop_stop"),
      library.bind<decltype(Functions::threadLoopDestroy)>("pw_thread_loop_destroy"),
      library.bind<decltype(Functions::threadLoopLock)>("pw_thread_loop_lock"),
      library.bind<decltype(Functions::threadLoopUnlock)>("pw_thread_loop_unlock"),
      library.bind<decltype(Functions::contextNew)>("pw_context_new"),
      library.bind<decltype(Functions::contextDestroy)>("pw_context_destroy"),
      library.bind<decltype(Functions::contextConnectFd)>("pw_context_connect_fd"),
      library.bind<decltype(Functions::coreDisconnect)>("pw_core_disconnect"),
      library.bind<decltype(Functions::propertiesNew)>("pw_properties_new"),
      library.bind<decltype(Functions::streamNew)>("pw_stream_new"),
      library.bind<decltype(Functions::streamDestroy)>("pw_stream_destroy"),
      library.bind<decltype(Functions::streamAddListener)>("pw_stream_add_listener"),
      library.bind<decltype(Functions::streamConnect)>("pw_stream_connect"),
      library.bind<decltype(Functions::streamDequeueBuffer)>("pw_stream_dequeue_buffer"),
      library.bind<decltype(Functions::streamQueueBuffer)>("pw_stream_queue_buffer"),
      library.bind<decltype(Functions::streamUpdateParams)>("pw_stream_update_params"),
  };
}

void PipeWireCapture::Impl::start(int fd, const std::vector<SharedMonitor>& monitors) {
  static const pw_core_events coreEvents = [] {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = onCoreError;
    return events;
  }();
  static const pw_stream_events streamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = onStateChanged;
    events.param_changed = onParamChanged;
    events.remove_buffer = onRemoveBuffer;
    events.process = onProcess;
    return events;
  }();

  static std::once_flag initialised;
  std::call_once(initialised, [this] { pw.init(nullptr, nullptr); });
  loop = pw.threadLoopNew("dapplet-screen", nullptr);
  if (!loop) {
    close(fd);
    throw std::runtime_error("cannot make a PipeWire loop");
  }
  context = pw.contextNew(pw.threadLoopGetLoop(loop), nullptr, 0);
  if (!context) {
    close(fd);
    throw std::runtime_error("cannot make a PipeWire context");
  }
  if (pw.threadLoopStart(loop) < 0) {
    close(fd);
    throw std::runtime_error("cannot start the PipeWire thread");
  }
  pw.threadLoopLock(loop);
  // The fd is PipeWire's from here, also when connecting fails.
  core = pw.contextConnectFd(context, fd, nullptr, 0);
  if (!core) {
    pw.threadLoopUnlock(loop);
    throw std::runtime_error(std::string("cannot connect to PipeWire: ") + std::strerror(errno));
  }
  pw_core_add_listener(core, &coreListener, &coreEvents, this);

  // Any 32-bit RGB layout, any size and rate: the producer's own choice costs it no conversion.
  // A producer that sends frames as things change sends at most one per sample (80 ms): more
  // would only wake us for frames nobody reads.
  const spa_rectangle defaultSize{1920, 1080};
  const spa_rectangle minSize{1, 1};
  const spa_rectangle maxSize{16384, 16384};
  const spa_fraction defaultRate{30, 1};
  const spa_fraction minRate{0, 1};
  const spa_fraction maxRate{240, 1};
  const spa_fraction samplingRate{25, 2};
  const spa_fraction slowestRate{1, 1};
  for (const SharedMonitor& monitor : monitors) {
    auto s = std::make_unique<Stream>();
    s->owner = this;
    s->monitor = monitor;
    // Never moved to another source: a session manager that "follows the default" would
    // otherwise show one monitor's pixels as another's, and remember that for the next stream
    // given the same node id.
    s->stream = pw.streamNew(
        core, "dapplet-monitor",
        pw.propertiesNew(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                         PW_KEY_MEDIA_ROLE, "Screen", PW_KEY_NODE_DONT_RECONNECT, "true", nullptr));
    if (!s->stream) {
      pw.threadLoopUnlock(loop);
      throw std::runtime_error("cannot make a PipeWire stream");
    }
    pw.streamAddListener(s->stream, &s->listener, &streamEvents, s.get());
    uint8_t bytes[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
    const spa_pod* params[1];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA,
                               SPA_VIDEO_FORMAT_xRGB, SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_xBGR,
                               SPA_VIDEO_FORMAT_ABGR),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minRate, &maxRate),
        SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&samplingRate, &slowestRate, &samplingRate)));
    const auto flags =
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
    if (pw.streamConnect(s->stream, SPA_DIRECTION_INPUT, monitor.node, flags, params, 1) < 0) {
      pw.threadLoopUnlock(loop);
      throw std::runtime_error("cannot connect a PipeWire stream");
    }
    streams.push_back(std::move(s));
  }
  pw.threadLoopUnlock(loop);
}

void PipeWireCapture::Impl::stop() {
  if (loop) pw.threadLoopLock(loop);
  for (auto& s : streams) {
    // The kept frame goes back first: a producer that keeps its buffers for the next reader
    // would otherwise have one fewer for every reader that came and went.
    if (s->stream && s->frame) pw.streamQueueBuffer(s->stream, s->frame);
    s->frame = nullptr;
    if (s->stream) pw.streamDestroy(s->stream);
  }
  streams.clear();
  if (core) pw.coreDisconnect(core);
  core = nullptr;
  if (loop) pw.threadLoopUnlock(loop);
  if (loop) pw.threadLoopStop(loop);
  if (context) pw.contextDestroy(context);
  context = nullptr;
  if (loop) pw.threadLoopDestroy(loop);
  loop = nullptr;
}

PipeWireCapture::PipeWireCapture(int pipewireFd, const std::vector<SharedMonitor>& monitors) {
  try {
    _impl = std::make_unique<Impl>();
    _impl->bind();
  } catch (...) {
    close(pipewireFd);
    throw;
  }
  try {
    _impl->start(pipewireFd, monitors);
  } catch (...) {
    _impl->stop();
    throw;
  }
}

PipeWireCapture::~PipeWireCapture() { _impl->stop(); }

std::optional<ScreenPoint> PipeWireCapture::cursor() const {
  Impl& d = *_impl;
  d.pw.threadLoopLock(d.loop);
  std::optional<ScreenPoint> at;
  uint64_t newest = 0;
  for (const auto& s : d.streams) {
    if (s->ended || !s->cursor || s->cursorSeen < newest || s->width <= 0 || s->height <= 0) {
      continue;
    }
    newest = s->cursorSeen;
    // Frame pixels to the desktop's logical ones: a scaled monitor sends more pixels than its
    // logical size.
    const SharedMonitor& m = s->monitor;
    const int w = m.width > 0 ? m.width : s->width;
    const int h = m.height > 0 ? m.height : s->height;
    at = ScreenPoint{m.position.x + s->cursor->x * w / s->width,
                     m.position.y + s->cursor->y * h / s->height};
  }
  d.pw.threadLoopUnlock(d.loop);
  return at;
}

std::optional<PickedColor> PipeWireCapture::pixel(int x, int y) const {
  Impl& d = *_impl;
  d.pw.threadLoopLock(d.loop);
  std::optional<PickedColor> color;
  for (const auto& s : d.streams) {
    const SharedMonitor& m = s->monitor;
    const int w = m.width > 0 ? m.width : s->width;
    const int h = m.height > 0 ? m.height : s->height;
    if (x < m.position.x || y < m.position.y || x >= m.position.x + w || y >= m.position.y + h) {
      continue;
    }
    if (s->ended || !s->frame || s->width <= 0 || s->height <= 0 || w <= 0 || h <= 0) break;
    const int fx = (x - m.position.x) * s->width / w;
    const int fy = (y - m.position.y) * s->height / h;
    const spa_data& plane = s->frame->buffer->datas[0];
    const int32_t stride = plane.chunk->stride != 0 ? plane.chunk->stride : s->width * 4;
    if (stride <= 0) break;
    const uint64_t offset = static_cast<uint64_t>(plane.chunk->offset) +
                            static_cast<uint64_t>(fy) * static_cast<uint64_t>(stride) +
                            static_cast<uint64_t>(fx) * 4;
    if (offset + 4 > plane.maxsize) break;
    color = decode(s->format, static_cast<const uint8_t*>(plane.data) + offset);
    break;
  }
  d.pw.threadLoopUnlock(d.loop);
  return color;
}

std::optional<std::string> PipeWireCapture::failure() const {
  Impl& d = *_impl;
  d.pw.threadLoopLock(d.loop);
  std::optional<std::string> failure = d.failure;
  d.pw.threadLoopUnlock(d.loop);
  return failure;
}

}  // namespace dapplet::wayland
