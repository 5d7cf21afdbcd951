/*
 * Draws a paragraph whose text can be selected with the mouse and copied to the clipboard. The
 * state keeps two offsets into the string, an anchor and an extent, and each build hands them in
 * ascending order to a render view that paints the highlight. That view's layout writes the
 * finished paragraph into an object it shares with the state, and the pointer handlers use it to
 * turn a position into an offset. Keyboard shortcuts and the context menu end in the same copy and
 * select-all methods.
 */
#include "toolkit/src/widgets/selectable_text.h"

#include <algorithm>
#include <cmath>

#include "toolkit/src/core/app.h"
#include "toolkit/src/core/focus.h"
#include "toolkit/src/core/pointer_listener.h"
#include "toolkit/src/engine/canvas.h"
#include "toolkit/src/engine/engine.h"
#include "toolkit/src/l10n/toolkit_strings.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/menu.h"
#include "toolkit/src/widgets/text.h"

namespace toolkit {

namespace {

// The paragraph as laid out, shared with the state for hit-testing.
struct LaidOut {
  Paragraph paragraph;
};

class SelectionParagraphElement final : public RenderElement {
 public:
  // Kept on the element because each build makes a new view; a cache held there would start empty
  // every time.
  ParagraphCache cache;
};

class SelectionParagraphView final : public RenderView {
 public:
  SelectionParagraphView(std::string text, TextStyle style, std::size_t start, std::size_t end,
                         Color highlight, std::shared_ptr<LaidOut> out)
      : _text(std::move(text)),
        _style(std::move(style)),
        _start(start),
        _end(end),
        _highlight(highlight),
        _out(std::move(out)) {}

  std::unique_ptr<Element> createElement() const override {
    return std::make_unique<SelectionParagraphElement>();
  }

  Size layout(RenderElement& self, const Constraints& c) const override {
    auto& e = static_cast<SelectionParagraphElement&>(self);
    Paragraph::Options options;
    if (const auto* locale = self.inherited<TextLocale>()) options.locale = locale->tag;
    // The paragraph gets a very large finite width in place of infinity when the parent sets no
    // limit.
    const float maxWidth = std::isinf(c.maxWidth) ? 1e9f : c.maxWidth;
    // Publishes the paragraph for the state's hit tests as well as for paint below, so both work
    // from the latest layout.
    _out->paragraph = e.cache.get(self, _text, _style, maxWidth, options);
    const auto& m = _out->paragraph.metrics();
    return c.constrain({std::ceil(m.width), std::ceil(m.height)});
  }

  void paint(RenderElement&, PaintContext& context, Point origin) const override {
    // Equal offsets mean no selection. The boxes are filled before the paragraph is drawn, so the
    // glyphs stay on top of the highlight.
    if (_start < _end) {
      for (const Rect& box : _out->paragraph.selectionBoxes(_start, _end)) {
        context.canvas.fillRect(box.translate(origin), Paint::solid(_highlight));
      }
    }
    context.canvas.drawParagraph(_out->paragraph, origin);
  }

 private:
  std::string _text;
  TextStyle _style;
  std::size_t _start;
  std::size_t _end;
  Color _highlight;
  std::shared_ptr<LaidOut> _out;
};

class SelectableTextState final : public State<SelectableTextView> {
 public:
  ViewPtr build(BuildContext& context) override {
    const std::string& text = view().text();
    // The text may have become shorter since the last build: offsets 3 and 9 on a text of 5 become
    // 3 and 5. Offsets left past the end would make substr throw in _copy.
    _anchor = std::min(_anchor, text.size());
    _extent = std::min(_extent, text.size());
    // The selection goes when the focus does (but not while our own menu holds it).
    if (!_focus->hasFocus() && _menu.expired() && !_dragging) _anchor = _extent = 0;

    PointerHandlers h;
    h.onDown = [this](const PointerEvent& e, Point local) {
      // Returns before the offsets are touched, so a right click keeps the selection that Copy
      // will act on.
      if (e.button == 3) {
        _openMenu(local);
        return true;
      }
      if (e.button != 1) return false;
      _focus->requestFocus();
      const std::size_t at = _laidOut->paragraph.hitTest(local);
      // A press collapses the selection to one offset. Dragging then moves only the extent, so the
      // anchor holds even when the pointer goes back past it.
      setState([&] {
        _anchor = _extent = at;
        _dragging = true;
      });
      return true;
    };
    h.onMove = [this](const PointerEvent&, Point local) {
      if (!_dragging) return;
      const std::size_t at = _laidOut->paragraph.hitTest(local);
      // Many moves stay on the same offset; those cause no rebuild.
      if (at != _extent) setState([&] { _extent = at; });
    };
    h.onUp = [this](const PointerEvent&, Point, bool) { setState([this] { _dragging = false; }); };

    FocusProps f;
    f.node = _focus;
    f.skipTraversal = true;
    f.onKey = [this](const KeyEvent& e) {
      if (!e.isDown() || !e.has(kControl)) return KeyResult::kIgnored;
      if (e.key == 'c') {
        // Counts as handled even with nothing selected, when _copy leaves the clipboard as it was.
        _copy();
        return KeyResult::kHandled;
      }
      if (e.key == 'a') {
        _selectAll();
        return KeyResult::kHandled;
      }
      return KeyResult::kIgnored;
    };
    const ThemeData& theme = themeOf(context);
    // Dragging backwards puts the extent before the anchor, so the two are sorted here: anchor 8
    // and extent 3 are painted as 3 to 8.
    f.child = make<SelectionParagraphView>(text, view().style(), std::min(_anchor, _extent),
                                           std::max(_anchor, _extent),
                                           theme.colors.primary.withOpacity(0.4), _laidOut);
    return PointerListener(std::move(h), Focus(std::move(f)));
  }

  void dispose() override {
    if (auto m = _menu.lock()) m->remove();
  }

 private:
  void _copy() {
    const std::size_t a = std::min(_anchor, _extent), b = std::max(_anchor, _extent);
    if (a < b) context().app().engine().setClipboardText(view().text().substr(a, b - a));
  }

  void _selectAll() {
    // The selection needs the focus to last: build resets both offsets when the node has no focus,
    // no menu is open and no drag is under way.
    _focus->requestFocus();
    setState([this] {
      _anchor = 0;
      _extent = view().text().size();
    });
  }

  void _openMenu(Point local) {
    const Locale* locale = context().inherited<Locale>();
    const ToolkitStrings& s = ToolkitStrings::of(locale ? *locale : Locale{"en"});
    // The menu is placed in global coordinates: a view at (100, 40) pressed at (5, 6) gives (105,
    // 46), used as an anchor of zero size.
    const Point at = context().globalPosition() + local;
    const bool any = _anchor != _extent;
    _menu = showMenu(context(),
                     {.anchor = {at.x, at.y, 0, 0},
                      .placement = Placement::kAt,
                      .entries = {{.label = std::string(s.copy), .value = "copy", .enabled = any},
                                  {.label = std::string(s.selectAll), .value = "selectAll"}},
                      .onSelected = [weak = weakSelf()](const std::string& value) {
                        // The callback holds only a weak reference, so a choice made after this
                        // state has gone does nothing.
                        auto self = std::static_pointer_cast<SelectableTextState>(weak.lock());
                        if (!self) return;
                        if (value == "copy") self->_copy();
                        if (value == "selectAll") self->_selectAll();
                      }});
  }

  std::shared_ptr<FocusNode> _focus = std::make_shared<FocusNode>();
  std::shared_ptr<LaidOut> _laidOut = std::make_shared<LaidOut>();
  // Weak, so that this state doesn't keep a closed menu alive; build relies on it expiring to know
  // that the menu is gone.
  std::weak_ptr<OverlayEntry> _menu;
  std::size_t _anchor = 0;
  std::size_t _extent = 0;
  bool _dragging = false;
};

}  // namespace

std::unique_ptr<StateBase> SelectableTextView::createState() const {
  return std::make_unique<SelectableTextState>();
}

ViewPtr SelectableText(std::string text, TextStyle style) {
  return make<SelectableTextView>(std::move(text), std::move(style));
}

}  // namespace toolkit
