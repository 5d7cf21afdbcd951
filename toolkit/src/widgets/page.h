#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/engine/timer.h"

namespace toolkit {

struct PageProps {
  ViewPtr title{};  // the header bar's title, as wide as it needs and no wider than there is room
  ViewPtr leading{};
  std::vector<ViewPtr> actions{};  // at the right end of the header bar, left to right
  ViewPtr body{};
  ViewPtr bottomBar{};
};

// A transient message at the bottom of the page.
struct Note {
  std::string text;
  std::chrono::milliseconds duration{4000};
};

// A page: a header bar (which takes the theme's scrolled-under look while the body's content
// lies underneath it), the body, a bottom bar, and the page's note bar.
class PageView final : public StatefulView {
 public:
  explicit PageView(PageProps props) : _props(std::move(props)) {}
  const PageProps& props() const { return _props; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  PageProps _props;
};

ViewPtr Page(PageProps props);

// The note bar of the page around `context`. Notes queue: each is shown for its duration, then
// the next.
class NoteBar {
 public:
  explicit NoteBar(const BuildContext& context);
  bool available() const { return _page != nullptr; }
  void show(Note note);
  // Hides the note on show now; the next waiting one follows.
  void removeCurrent();
  // Hides the note on show and drops every waiting one.
  void clear();

 private:
  class PageState* _page;
};

}  // namespace toolkit
