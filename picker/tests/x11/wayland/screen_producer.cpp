// A stand-in for a desktop's screen streams on a real PipeWire daemon, for the portal probe's
// tests: one video source per monitor given as WIDTHxHEIGHT:LEFT_RGB:RIGHT_RGB (hex), each frame
// its left half in the one colour and its right half in the other, with the pointer as cursor
// metadata. Lines on standard input move the pointer: "cursor N X Y" puts it on monitor N at
// (X, Y) of its frame, "cursor -1" takes it off every monitor; "end N" ends monitor N's stream,
// as when the monitor is unplugged. Prints "node N ID" per monitor
// once PipeWire has given the stream its node.
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// PipeWire's headers build parameters with C macros (compound literals, statement expressions),
// which clang's pedantic mode flags where they are used.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wc99-extensions"
#pragma clang diagnostic ignored "-Wgnu-statement-expression"
#endif

namespace {

struct Monitor {
  int index = 0;
  int width = 0;
  int height = 0;
  uint32_t left = 0;
  uint32_t right = 0;
  pw_stream* stream = nullptr;
  spa_hook listener{};
  bool announced = false;
  // Milliseconds between frames.
  uint32_t interval = 50;
};

std::vector<std::unique_ptr<Monitor>> monitors;
pw_loop* loop = nullptr;
spa_source* timer = nullptr;
int cursorMonitor = -1;
int cursorX = 0;
int cursorY = 0;
pw_main_loop* mainLoop = nullptr;

// One timer for all monitors, at the fastest rate any reader asked for.
void retime() {
  uint32_t interval = 1000;
  for (auto& m : monitors) interval = std::min(interval, m->interval);
  timespec every{interval / 1000, static_cast<long>(interval % 1000) * 1000 * 1000};
  if (timer) pw_loop_update_timer(loop, timer, &every, &every, false);
}

void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
  auto* m = static_cast<Monitor*>(data);
  if (state == PW_STREAM_STATE_ERROR) std::fprintf(stderr, "producer: %s\n", error);
  std::fprintf(stderr, "state %d %s\n", m->index, pw_stream_state_as_string(state));
  if (!m->announced && (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)) {
    m->announced = true;
    std::printf("node %d %u\n", m->index, pw_stream_get_node_id(m->stream));
    std::fflush(stdout);
  }
}

void onParamChanged(void* data, uint32_t id, const spa_pod* param) {
  auto* m = static_cast<Monitor*>(data);
  if (id != SPA_PARAM_Format || !param) return;
  // Frames no faster than the reader asked for, as a desktop sends them.
  spa_video_info_raw info{};
  if (spa_format_video_raw_parse(param, &info) >= 0 && info.max_framerate.num > 0) {
    m->interval = 1000 * info.max_framerate.denom / info.max_framerate.num;
    retime();
  }
  uint8_t bytes[1024];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
  const spa_pod* params[2];
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
      SPA_PARAM_BUFFERS_size, SPA_POD_Int(m->width * m->height * 4), SPA_PARAM_BUFFERS_stride,
      SPA_POD_Int(m->width * 4), SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
  params[1] = static_cast<const spa_pod*>(
      spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                                 SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
                                 SPA_POD_Int(static_cast<int>(sizeof(spa_meta_cursor)))));
  pw_stream_update_params(m->stream, params, 2);
}

void fill(Monitor* m) {
  pw_buffer* buffer = pw_stream_dequeue_buffer(m->stream);
  if (!buffer) return;
  spa_buffer* spa = buffer->buffer;
  if (auto* cursor = static_cast<spa_meta_cursor*>(
          spa_buffer_find_meta_data(spa, SPA_META_Cursor, sizeof(spa_meta_cursor)))) {
    cursor->id = 1;
    cursor->flags = 0;
    cursor->bitmap_offset = 0;
    cursor->hotspot = {0, 0};
    // Off this monitor: a place outside its frame, as desktops say it.
    if (cursorMonitor == m->index) {
      cursor->position = {cursorX, cursorY};
    } else {
      cursor->position = {-1, -1};
    }
  }
  spa_data& plane = spa->datas[0];
  if (plane.data) {
    auto* bytes = static_cast<uint8_t*>(plane.data);
    for (int y = 0; y < m->height; ++y) {
      for (int x = 0; x < m->width; ++x) {
        const uint32_t rgb = x < m->width / 2 ? m->left : m->right;
        uint8_t* p = bytes + (static_cast<ptrdiff_t>(y) * m->width + x) * 4;
        // BGRx
        p[0] = rgb & 0xFF;
        p[1] = (rgb >> 8) & 0xFF;
        p[2] = (rgb >> 16) & 0xFF;
        p[3] = 0xFF;
      }
    }
    plane.chunk->offset = 0;
    plane.chunk->size = static_cast<uint32_t>(m->width * m->height * 4);
    plane.chunk->stride = m->width * 4;
    plane.chunk->flags = 0;
  }
  pw_stream_queue_buffer(m->stream, buffer);
}

void onProcess(void* data) { fill(static_cast<Monitor*>(data)); }

void onTimer(void*, uint64_t) {
  for (auto& m : monitors) {
    if (m->stream) pw_stream_trigger_process(m->stream);
  }
}

void onInput(void*, int fd, uint32_t mask) {
  if ((mask & (SPA_IO_HUP | SPA_IO_ERR)) != 0) {
    pw_main_loop_quit(mainLoop);
    return;
  }
  static std::string pending;
  char chunk[256];
  const ssize_t n = read(fd, chunk, sizeof chunk);
  if (n <= 0) {
    pw_main_loop_quit(mainLoop);
    return;
  }
  pending.append(chunk, static_cast<size_t>(n));
  size_t end;
  while ((end = pending.find('\n')) != std::string::npos) {
    const std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    int index = -1;
    int x = 0;
    int y = 0;
    if (std::sscanf(line.c_str(), "end %d", &index) == 1) {
      for (auto& m : monitors) {
        if (m->index != index || !m->stream) continue;
        spa_hook_remove(&m->listener);
        pw_stream_destroy(m->stream);
        m->stream = nullptr;
      }
    } else if (std::sscanf(line.c_str(), "cursor %d %d %d", &index, &x, &y) >= 1) {
      cursorMonitor = index;
      cursorX = x;
      cursorY = y;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  pw_init(&argc, &argv);
  mainLoop = pw_main_loop_new(nullptr);
  loop = pw_main_loop_get_loop(mainLoop);
  pw_context* context = pw_context_new(loop, nullptr, 0);
  pw_core* core = pw_context_connect(context, nullptr, 0);
  if (!core) {
    std::fprintf(stderr, "producer: no PipeWire daemon\n");
    return 1;
  }
  static const pw_stream_events events = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.state_changed = onStateChanged;
    e.param_changed = onParamChanged;
    e.process = onProcess;
    return e;
  }();
  for (int i = 1; i < argc; ++i) {
    auto m = std::make_unique<Monitor>();
    m->index = i - 1;
    if (std::sscanf(argv[i], "%dx%d:%x:%x", &m->width, &m->height, &m->left, &m->right) != 4) {
      std::fprintf(stderr, "producer: bad monitor %s\n", argv[i]);
      return 2;
    }
    m->stream = pw_stream_new(
        core, "test-monitor",
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_NODE_NAME,
                          ("test-monitor-" + std::to_string(m->index)).c_str(), nullptr));
    pw_stream_add_listener(m->stream, &m->listener, &events, m.get());
    uint8_t bytes[1024];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
    const spa_rectangle size{static_cast<uint32_t>(m->width), static_cast<uint32_t>(m->height)};
    const spa_fraction rate{0, 1};
    const spa_fraction maxRate{30, 1};
    const spa_fraction minRate{1, 1};
    const spa_pod* params[1];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate), SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&maxRate, &minRate, &maxRate)));
    pw_stream_connect(
        m->stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params,
        1);
    monitors.push_back(std::move(m));
  }
  timer = pw_loop_add_timer(loop, onTimer, nullptr);
  retime();
  pw_loop_add_io(loop, 0, SPA_IO_IN | SPA_IO_HUP | SPA_IO_ERR, false, onInput, nullptr);
  pw_main_loop_run(mainLoop);
  for (auto& m : monitors) {
    if (m->stream) pw_stream_destroy(m->stream);
  }
  pw_core_disconnect(core);
  pw_context_destroy(context);
  pw_main_loop_destroy(mainLoop);
  return 0;
}
