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
  ParagraphCache cache;
};

class SelectionParagraphView final : public RenderView {
 public:
  SelectionParagraphView(std::string text, TextStyle style, std::size_t start, std::size_t end,
                         Color highlight, std::shared_ptr<LaidOut> out)
      : text_(std::move(text)),
        style_(std::move(style)),
        start_(start),
        end_(end),
        highlight_(highlight),
        out_(std::move(out)) {}

  std::unique_ptr<Element> createElement() const override {
    return std::make_unique<SelectionParagraphElement>();
  }

  Size layout(RenderElement& self, const Constraints& c) const override {
    auto& e = static_cast<SelectionParagraphElement&>(self);
    Paragraph::Options options;
    if (const auto* locale = self.inherited<TextLocale>()) options.locale = locale->tag;
    const float maxWidth = std::isinf(c.maxWidth) ? 1e9f : c.maxWidth;
    out_->paragraph = e.cache.get(self, text_, style_, maxWidth, options);
    const auto& m = out_->paragraph.metrics();
    return c.constrain({std::ceil(m.width), std::ceil(m.height)});
  }

  void paint(RenderElement&, PaintContext& context, Point origin) const override {
    if (start_ < end_) {
      for (const Rect& box : out_->paragraph.selectionBoxes(start_, end_)) {
        context.canvas.fillRect(box.translate(origin), Paint::solid(highlight_));
      }
    }
    context.canvas.drawParagraph(out_->paragraph, origin);
  }

 private:
  std::string text_;
  TextStyle style_;
  std::size_t start_;
  std::size_t end_;
  Color highlight_;
  std::shared_ptr<LaidOut> out_;
};

class SelectableTextState final : public State<SelectableTextView> {
 public:
  ViewPtr build(BuildContext& context) override {
    const std::string& text = view().text();
    anchor_ = std::min(anchor_, text.size());
    extent_ = std::min(extent_, text.size());
    // The selection goes when the focus does (but not while our own menu holds it).
    if (!focus_->hasFocus() && menu_.expired() && !dragging_) anchor_ = extent_ = 0;

    PointerHandlers h;
    h.onDown = [this](const PointerEvent& e, Point local) {
      if (e.button == 3) {
        openMenu(local);
        return true;
      }
      if (e.button != 1) return false;
      focus_->requestFocus();
      const std::size_t at = laidOut_->paragraph.hitTest(local);
      setState([&] {
        anchor_ = extent_ = at;
        dragging_ = true;
      });
      return true;
    };
    h.onMove = [this](const PointerEvent&, Point local) {
      if (!dragging_) return;
      const std::size_t at = laidOut_->paragraph.hitTest(local);
      if (at != extent_) setState([&] { extent_ = at; });
    };
    h.onUp = [this](const PointerEvent&, Point, bool) { setState([this] { dragging_ = false; }); };

    FocusProps f;
    f.node = focus_;
    f.skipTraversal = true;
    f.onKey = [this](const KeyEvent& e) {
      if (!e.isDown() || !e.has(kControl)) return KeyResult::kIgnored;
      if (e.key == 'c') {
        copy();
        return KeyResult::kHandled;
      }
      if (e.key == 'a') {
        selectAll();
        return KeyResult::kHandled;
      }
      return KeyResult::kIgnored;
    };
    const ThemeData& theme = themeOf(context);
    f.child = make<SelectionParagraphView>(text, view().style(), std::min(anchor_, extent_),
                                           std::max(anchor_, extent_),
                                           theme.colors.primary.withOpacity(0.4), laidOut_);
    return PointerListener(std::move(h), Focus(std::move(f)));
  }

  void dispose() override {
    if (auto m = menu_.lock()) m->remove();
  }

 private:
  void copy() {
    const std::size_t a = std::min(anchor_, extent_), b = std::max(anchor_, extent_);
    if (a < b) context().app().engine().setClipboardText(view().text().substr(a, b - a));
  }

  void selectAll() {
    focus_->requestFocus();
    setState([this] {
      anchor_ = 0;
      extent_ = view().text().size();
    });
  }

  void openMenu(Point local) {
    const Locale* locale = context().inherited<Locale>();
    const ToolkitStrings& s = ToolkitStrings::of(locale ? *locale : Locale{"en"});
    const Point at = context().globalPosition() + local;
    const bool any = anchor_ != extent_;
    menu_ = showMenu(context(),
                     {.anchor = {at.x, at.y, 0, 0},
                      .placement = Placement::kAt,
                      .entries = {{.label = std::string(s.copy), .value = "copy", .enabled = any},
                                  {.label = std::string(s.selectAll), .value = "selectAll"}},
                      .onSelected = [weak = weakSelf()](const std::string& value) {
                        auto self = std::static_pointer_cast<SelectableTextState>(weak.lock());
                        if (!self) return;
                        if (value == "copy") self->copy();
                        if (value == "selectAll") self->selectAll();
                      }});
  }

  std::shared_ptr<FocusNode> focus_ = std::make_shared<FocusNode>();
  std::shared_ptr<LaidOut> laidOut_ = std::make_shared<LaidOut>();
  std::weak_ptr<OverlayEntry> menu_;
  std::size_t anchor_ = 0;
  std::size_t extent_ = 0;
  bool dragging_ = false;
};

}  // namespace

std::unique_ptr<StateBase> SelectableTextView::createState() const {
  return std::make_unique<SelectableTextState>();
}

ViewPtr SelectableText(std::string text, TextStyle style) {
  return make<SelectableTextView>(std::move(text), std::move(style));
}

}  // namespace toolkit
