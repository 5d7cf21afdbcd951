/*
 * Builds a page from a header bar, a body and an optional bottom bar, and runs its queue of notes.
 * The body sits below an inherited ScrollObserver, through which scroll offsets reach the page
 * state and switch the header's tint. Notes wait in a queue; one at a time is layered over the
 * body, and a timer moves on to the next. NoteBar is a thin handle that finds the page state from
 * a context and forwards to it.
 */
#include "toolkit/src/widgets/page.h"

#include "toolkit/src/core/app.h"
#include "toolkit/src/core/paint.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/scroll_view.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/stack.h"
#include "toolkit/src/widgets/text.h"

namespace toolkit {

namespace {

// The design system shows elevation as a tint of the primary colour over the surface.
double tintOpacity(double elevation) {
  // Upper bounds are inclusive: 3 gives 0.08, while 3.5 already gives 0.11.
  if (elevation <= 0) return 0;
  if (elevation <= 1) return 0.05;
  if (elevation <= 3) return 0.08;
  if (elevation <= 6) return 0.11;
  if (elevation <= 8) return 0.12;
  return 0.14;
}

}  // namespace

class PageState final : public State<PageView> {
 public:
  ViewPtr build(BuildContext& context) override {
    const ThemeData& theme = themeOf(context);
    const PageProps& p = view().props();

    const double elevation = _scrolledUnder ? theme.headerBar.scrolledUnderElevation : 0;
    const Color barColor = alphaBlend(theme.colors.surfaceTint.withOpacity(tintOpacity(elevation)),
                                      theme.headerBar.background);
    std::vector<ViewPtr> bar;
    if (p.leading) bar.push_back(p.leading);
    if (p.title) {
      bar.push_back(Expanded(
          Align(Alignment::centerLeft(), DefaultTextStyle(theme.text.titleLarge, p.title))));
    } else {
      // Takes the title's place in the row, so that the actions stay at the right end.
      bar.push_back(Spacer());
    }
    for (const auto& a : p.actions) bar.push_back(a);
    ViewPtr header = DecoratedBox(
        {.color = barColor},
        SizedBox(std::nullopt, 64,
                 Padding({p.leading ? 4.f : 16.f, 0, 8, 0}, Row(std::move(bar), {.spacing = 4}))));

    std::vector<ViewPtr> layers{
        Inherit<ScrollObserver>({[weak = weakSelf()](float offset) {
                                  auto self = std::static_pointer_cast<PageState>(weak.lock());
                                  // Rebuilds only when the offset crosses zero: going from 0 to 5
                                  // to 40 sets the state once. The weak reference lets the
                                  // observer be called after the page state is gone.
                                  if (self && self->_scrolledUnder != (offset > 0)) {
                                    self->setState([&] { self->_scrolledUnder = offset > 0; });
                                  }
                                }},
                                p.body)};
    // Added after the body, so the note lies on top of it and takes no space from it.
    if (_current) layers.push_back(_noteView(theme, _current->text));

    std::vector<ViewPtr> column{header, Expanded(Stack(std::move(layers)))};
    if (p.bottomBar) column.push_back(p.bottomBar);
    return DecoratedBox(
        {.color = theme.pageBackground},
        Column(std::move(column), {.crossAxisAlignment = CrossAxisAlignment::kStretch}));
  }

  // Starts the queue only when no note is on show; otherwise the running timer gets to this one in
  // turn.
  void show(Note note) {
    _waiting.push_back(std::move(note));
    if (!_current) _next();
  }

  void removeCurrent() {
    if (_current) _next();
  }

  void clear() {
    // Emptied directly instead of through _next, which would bring up the next waiting note.
    _waiting.clear();
    _timer.cancel();
    if (_current) setState([this] { _current.reset(); });
  }

  // The timer's callback captures this state, so it must not fire after disposal.
  void dispose() override { _timer.cancel(); }

  bool scrolledUnder() const { return _scrolledUnder; }

 private:
  // Moves to the front waiting note, or to none when the queue is empty. It is reached from show,
  // from removeCurrent and from the timer itself.
  void _next() {
    // After removeCurrent the old note's timer may still be running, and it would cut the next
    // note short.
    _timer.cancel();
    setState([this] {
      _current.reset();
      if (!_waiting.empty()) {
        _current = std::move(_waiting.front());
        _waiting.pop_front();
      }
    });
    // With no note left no timer is set, and the queue rests until show is called again.
    if (_current) {
      _timer = Timer::once(context().app().engine(), _current->duration, [this] { _next(); });
    }
  }

  static ViewPtr _noteView(const ThemeData& theme, const std::string& text) {
    return Align(
        Alignment::bottomCenter(),
        Padding(EdgeInsets::all(12),
                MaxWidth(
                    600,
                    DecoratedBox(
                        {.color = theme.colors.inverseSurface, .radius = 4, .elevation = 6},
                        ConstrainedBox({0, kInfinity, 48, kInfinity},
                                       Padding(EdgeInsets::symmetric(16, 14),
                                               Text(text, theme.text.bodyMedium.withColor(
                                                              theme.colors.inverseOnSurface))))))));
  }

  bool _scrolledUnder = false;
  std::optional<Note> _current;
  std::deque<Note> _waiting;
  Timer _timer;
};

std::unique_ptr<StateBase> PageView::createState() const { return std::make_unique<PageState>(); }

ViewPtr Page(PageProps props) { return make<PageView>(std::move(props)); }

// The page state is null when no page surrounds the context, and the calls below then do nothing.
// The pointer does not own the state, so a NoteBar must not be used after its page is gone.
NoteBar::NoteBar(const BuildContext& context) : _page(findAncestorState<PageState>(context)) {}

void NoteBar::show(Note note) {
  if (_page) _page->show(std::move(note));
}

void NoteBar::removeCurrent() {
  if (_page) _page->removeCurrent();
}

void NoteBar::clear() {
  if (_page) _page->clear();
}

}  // namespace toolkit
