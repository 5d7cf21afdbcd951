/*
 * Decides for each position in a text whether a line must, may or may not end there. Code points
 * are first reduced to classes, and combining marks take the class of their base. Then the two
 * classes around each position go through an ordered list of rules, some of which look back over
 * spaces, and the first rule that applies gives the answer. The same classes tell which characters
 * should not come first when a long word has to be cut. Nothing is kept between calls.
 */
#include "engine/src/text/line_breaker.h"

namespace engine {

namespace {

// The line-breaking classes we tell apart (names as in the Unicode rules).
enum class Lb : uint8_t {
  AL,
  BA,
  BB,
  B2,
  BK,
  CL,
  CM,
  CP,
  CR,
  EX,
  GL,
  HY,
  ID,
  IN,
  IS,
  LF,
  NS,
  NU,
  OP,
  PO,
  PR,
  QU,
  SP,
  SY,
  WJ,
  ZW,
  ZWJ,
};

bool in(char32_t c, char32_t a, char32_t b) { return c >= a && c <= b; }

// The switch must come before the ranges, because single characters are exceptions to them: U+FF09
// lies in the ideographic range FF01-FF60 but has to be a closing bracket. The ranges depend on
// their order too: the marks U+3099 and U+309A are tested before the kana range that contains
// them.
Lb classOf(char32_t c) {
  switch (c) {
    case 0x0A:
      return Lb::LF;
    case 0x0D:
      return Lb::CR;
    case 0x0B:
    case 0x0C:
    case 0x85:
    case 0x2028:
    case 0x2029:
      return Lb::BK;
    case 0x20:
      return Lb::SP;
    case 0x09:
      return Lb::BA;
    case 0x200B:
      return Lb::ZW;
    case 0x200D:
      return Lb::ZWJ;
    case 0x2060:
    case 0xFEFF:
      return Lb::WJ;
    // Glue: no-break spaces and the no-break hyphen hold on to both neighbours.
    case 0xA0:
    case 0x202F:
    case 0x2007:
    case 0x2011:
    case 0x034F:
      return Lb::GL;
    case 0xAD:
    case 0x2010:
    case 0x2012:
    case 0x2013:
    case 0x058A:
    case 0x205F:
    case 0x3000:
    case 0x7C:
    case 0x2027:
      return Lb::BA;
    case 0x2014:
    case 0x2E3A:
    case 0x2E3B:
      return Lb::B2;
    case 0x2D:
      return Lb::HY;
    case 0xB4:
    case 0x2C8:
    case 0x2CC:
    case 0x2DF:
      return Lb::BB;
    case 0x2024:
    case 0x2025:
    case 0x2026:
    case 0xFE19:
      return Lb::IN;
    case 0x21:
    case 0x3F:
    case 0xFF01:
    case 0xFF1F:
    case 0xFE56:
    case 0xFE57:
      return Lb::EX;
    case 0x2C:
    case 0x2E:
    case 0x3A:
    case 0x3B:
    case 0x37E:
    case 0x589:
    case 0x2044:
    case 0xFE10:
    case 0xFE13:
    case 0xFE14:
      return Lb::IS;
    case 0x2F:
      return Lb::SY;
    case 0x29:
    case 0x5D:
    case 0xFF09:
    case 0xFF3D:
      return Lb::CP;
    case 0x7D:
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF61:
    case 0xFF64:
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3015:
    case 0x3017:
    case 0x3019:
    case 0x301B:
    case 0x301E:
    case 0x301F:
    case 0xFF5D:
    case 0xFF63:
    case 0xFE11:
    case 0xFE12:
    case 0xFE50:
    case 0xFE52:
      return Lb::CL;
    case 0x28:
    case 0x5B:
    case 0x7B:
    case 0xA1:
    case 0xBF:
    case 0x201A:
    case 0x201E:
    case 0xFF08:
    case 0xFF3B:
    case 0xFF5B:
    case 0xFF5F:
    case 0xFF62:
    case 0x3008:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0x3014:
    case 0x3016:
    case 0x3018:
    case 0x301A:
    case 0x301D:
      return Lb::OP;
    // One class serves opening and closing quotes, since a character such as U+0022 does not tell
    // which it is.
    case 0x22:
    case 0x27:
    case 0xAB:
    case 0xBB:
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x201C:
    case 0x201D:
    case 0x201F:
    case 0x2039:
    case 0x203A:
      return Lb::QU;
    case 0x24:
    case 0x2B:
    case 0x5C:
    case 0xA3:
    case 0xA5:
    case 0xB1:
    case 0x2116:
      return Lb::PR;
    case 0x25:
    case 0xA2:
    case 0xB0:
    case 0x2030:
    case 0x2031:
    case 0x2032:
    case 0x2033:
    case 0x2103:
    case 0x2109:
    case 0xFFE0:
      return Lb::PO;
    // Japanese characters that may not start a line: iteration marks, the prolonged sound
    // mark, small kana, the middle dot and full-width colons.
    case 0x203C:
    case 0x203D:
    case 0x3005:
    case 0x301C:
    case 0x303B:
    case 0x303C:
    case 0x309B:
    case 0x309C:
    case 0x309D:
    case 0x309E:
    case 0x30A0:
    case 0x30FB:
    case 0x30FC:
    case 0x30FD:
    case 0x30FE:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF65:
    case 0xFF70:
    case 0xFF9E:
    case 0xFF9F:
    case 0x3041:
    case 0x3043:
    case 0x3045:
    case 0x3047:
    case 0x3049:
    case 0x3063:
    case 0x3083:
    case 0x3085:
    case 0x3087:
    case 0x308E:
    case 0x3095:
    case 0x3096:
    case 0x30A1:
    case 0x30A3:
    case 0x30A5:
    case 0x30A7:
    case 0x30A9:
    case 0x30C3:
    case 0x30E3:
    case 0x30E5:
    case 0x30E7:
    case 0x30EE:
    case 0x30F5:
    case 0x30F6:
      return Lb::NS;
    default:
      break;
  }
  if (in(c, 0x30, 0x39)) return Lb::NU;
  if (in(c, 0x20A0, 0x20CF)) return Lb::PR;  // currency signs
  if (in(c, 0x2000, 0x2006) || in(c, 0x2008, 0x200A)) return Lb::BA;
  // Tab, line feed and the other controls with a class of their own were taken by the switch.
  if (c < 0x20 || in(c, 0x7F, 0x9F)) return Lb::CM;  // controls attach like marks
  if (in(c, 0x0300, 0x036F) || in(c, 0x0483, 0x0489) || in(c, 0x1AB0, 0x1AFF) ||
      in(c, 0x1DC0, 0x1DFF) || in(c, 0x20D0, 0x20FF) || in(c, 0xFE00, 0xFE0F) ||
      in(c, 0xFE20, 0xFE2F) || in(c, 0x3099, 0x309A) || in(c, 0x302A, 0x302F) ||
      in(c, 0xE0100, 0xE01EF) || c == 0x200C) {
    return Lb::CM;
  }
  if (in(c, 0x31F0, 0x31FF) || in(c, 0xFF67, 0xFF6F)) return Lb::NS;  // small kana extensions
  // Hangul is left alphabetic on purpose: Korean breaks between words, not syllables.
  if (in(c, 0x2E80, 0x2FFF) || in(c, 0x3003, 0x303F) || in(c, 0x3040, 0x30FF) ||
      in(c, 0x3100, 0x312F) || in(c, 0x3190, 0x31EF) || in(c, 0x3200, 0x4DBF) ||
      in(c, 0x4E00, 0x9FFF) || in(c, 0xA000, 0xA4CF) || in(c, 0xF900, 0xFAFF) ||
      in(c, 0xFE30, 0xFE4F) || in(c, 0xFF01, 0xFF60) || in(c, 0xFFE0, 0xFFE6) ||
      in(c, 0x1F000, 0x1FAFF) || in(c, 0x20000, 0x3FFFD)) {
    return Lb::ID;
  }
  // Letters of scripts without a range above end here, and two alphabetic neighbours stay
  // together.
  return Lb::AL;
}

bool isHardBreak(Lb c) { return c == Lb::BK || c == Lb::CR || c == Lb::LF; }

}  // namespace

bool mayStartLine(char32_t c) {
  switch (classOf(c)) {
    case Lb::CL:
    case Lb::CP:
    case Lb::EX:
    case Lb::IS:
    case Lb::SY:
    case Lb::NS:
    case Lb::CM:
    case Lb::ZWJ:
    case Lb::QU:
    case Lb::IN:
    case Lb::BA:
    case Lb::HY:
      return false;
    default:
      return true;
  }
}

std::vector<Break> findLineBreaks(std::span<const char32_t> text) {
  size_t n = text.size();
  // Entry i is the position before code point i; entry 0 stays kNone unless the text is empty.
  std::vector<Break> out(n + 1, Break::kNone);
  if (n == 0) {
    out[0] = Break::kMandatory;
    return out;
  }
  // Classes with combining marks resolved: a mark takes the class of its base (a lone one is
  // alphabetic), and so can never start a line.
  std::vector<Lb> cls(n);
  // Remembers which code points are marks, because cls then shows only the base's class: か
  // followed by U+3099 would look like two ideographs, and a break between them would be allowed.
  std::vector<bool> attached(n, false);
  for (size_t i = 0; i < n; ++i) {
    Lb c = classOf(text[i]);
    if (c == Lb::CM || c == Lb::ZWJ) {
      // cls[i - 1] is already resolved, so a row of marks passes the base's class along. After a
      // hard break, a space or a zero-width space there is no base to join.
      if (i > 0 && !isHardBreak(cls[i - 1]) && cls[i - 1] != Lb::SP && cls[i - 1] != Lb::ZW) {
        cls[i] = cls[i - 1];
        attached[i] = true;
        continue;
      }
      c = Lb::AL;
    }
    cls[i] = c;
  }
  // The class before position i, looking back over spaces.
  auto beforeSpaces = [&](size_t i) {
    size_t k = i;
    while (k > 0 && cls[k - 1] == Lb::SP) --k;
    // For "( a" and i = 2 this gives OP; when nothing but spaces precedes, it gives SP, which
    // matches none of the rules that ask.
    return k > 0 ? cls[k - 1] : Lb::SP;
  };
  for (size_t i = 1; i < n; ++i) {
    Lb a = cls[i - 1];
    Lb b = cls[i];
    // The raw character is needed to find a joiner, whose entry in cls may hold its base's class.
    char32_t prevChar = text[i - 1];
    // The rules in the standard's order: the first that applies decides.
    auto decide = [&]() -> Break {
      // CR followed by LF is one line end, so the mandatory break comes after the LF.
      if (a == Lb::BK || a == Lb::LF || (a == Lb::CR && b != Lb::LF)) {
        return Break::kMandatory;
      }
      // Here a can be CR only in front of LF. Spaces stay on the line they end: "a b" gives kNone
      // before the space and kAllowed after it.
      if (a == Lb::CR || isHardBreak(b) || b == Lb::SP || b == Lb::ZW) {
        return Break::kNone;
      }
      // A zero-width space allows a break even when spaces follow it, so this precedes the rules
      // that bind.
      if (beforeSpaces(i) == Lb::ZW) {
        return Break::kAllowed;
      }
      if (attached[i] || classOf(prevChar) == Lb::ZWJ) {
        return Break::kNone;
      }
      if (a == Lb::WJ || b == Lb::WJ || a == Lb::GL) {
        return Break::kNone;
      }
      // Glue may still be separated from a space or hyphen before it.
      if (b == Lb::GL && a != Lb::SP && a != Lb::BA && a != Lb::HY) {
        return Break::kNone;
      }
      // Placed above the rule for spaces, so in "a !" the mark does not move to the next line
      // alone.
      if (b == Lb::CL || b == Lb::CP || b == Lb::EX || b == Lb::IS || b == Lb::SY) {
        return Break::kNone;
      }
      // An opening bracket keeps what follows it, also across spaces.
      if (beforeSpaces(i) == Lb::OP) {
        return Break::kNone;
      }
      if (b == Lb::OP && beforeSpaces(i) == Lb::QU) {
        return Break::kNone;
      }
      if (b == Lb::NS && (beforeSpaces(i) == Lb::CL || beforeSpaces(i) == Lb::CP)) {
        return Break::kNone;
      }
      if (b == Lb::B2 && beforeSpaces(i) == Lb::B2) {
        return Break::kNone;
      }
      // The rules that look back over spaces have to stand above this one; below it, a is not a
      // space.
      if (a == Lb::SP) {
        return Break::kAllowed;
      }
      if (a == Lb::QU || b == Lb::QU) {
        return Break::kNone;
      }
      if (b == Lb::BA || b == Lb::HY || b == Lb::NS || a == Lb::BB || b == Lb::IN) {
        return Break::kNone;
      }
      // Keeps "A4" and "3rd" whole.
      if ((a == Lb::AL && b == Lb::NU) || (a == Lb::NU && b == Lb::AL)) {
        return Break::kNone;
      }
      if ((a == Lb::PR && b == Lb::ID) || (a == Lb::ID && b == Lb::PO)) {
        return Break::kNone;
      }
      if (((a == Lb::PR || a == Lb::PO) && b == Lb::AL) ||
          (a == Lb::AL && (b == Lb::PR || b == Lb::PO))) {
        return Break::kNone;
      }
      // Keeps numbers whole with their signs: in "$3.50" the pairs PR-NU, IS-NU and NU-NU match
      // here, while the break before the stop was already refused above. "100%" is held by NU-PO.
      if (((a == Lb::CL || a == Lb::CP || a == Lb::NU) && (b == Lb::PO || b == Lb::PR)) ||
          ((a == Lb::PO || a == Lb::PR) && (b == Lb::OP || b == Lb::NU)) ||
          ((a == Lb::OP || a == Lb::HY || a == Lb::IS || a == Lb::SY || a == Lb::NU) &&
           b == Lb::NU)) {
        return Break::kNone;
      }
      if (a == Lb::AL && b == Lb::AL) {
        return Break::kNone;
      }
      if (a == Lb::IS && b == Lb::AL) {
        return Break::kNone;
      }
      // Keeps "f(x)" and "(s)he" in one piece.
      if (((a == Lb::AL || a == Lb::NU) && b == Lb::OP) ||
          (a == Lb::CP && (b == Lb::AL || b == Lb::NU))) {
        return Break::kNone;
      }
      // Reached by two ideographs, and by a hyphen before a letter: "well-known" may break after
      // its hyphen.
      return Break::kAllowed;
    };
    out[i] = decide();
  }
  out[n] = Break::kMandatory;
  return out;
}

}  // namespace engine
