/*
 * Reads a description one line at a time. Each line is tokenized, and a Cursor walks its tokens
 * while Parser dispatches on the first word and on the block that is open (enum, interface,
 * coclass or none), filling one Description. Headers open a block and "end" closes it. Constants,
 * members and coclass entries are appended to the last enumeration, interface or coclass pushed.
 * The first fault throws a DescriptionError carrying the line's number. Finish then requires a
 * closed block and the library, appid and expect statements. FindInterface and FindEnum search the
 * result.
 */
#include "Parser.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>

#include "Error.h"
#include "Tokens.h"

namespace qarn::idlgen {
namespace {

// Walks the tokens of one line.
class Cursor {
 public:
  // The line number is attached to every fault this cursor reports.
  Cursor(std::vector<Token> tokens, int line) : tokens_(std::move(tokens)), line_(line) {}

  bool AtEnd() const { return at_ == tokens_.size(); }
  // Reading past the last token fails with "unexpected end of line", so Next, Word and Punct all
  // fail that way at the end.
  const Token& Peek() const {
    if (AtEnd()) {
      Fail("unexpected end of line");
    }
    return tokens_[at_];
  }
  Token Next() {
    Token token = Peek();
    ++at_;
    return token;
  }
  // what fills the message: Word("an id") on a text or punctuation token fails with "expected an
  // id".
  std::string Word(const char* what) {
    const Token token = Next();
    if (token.type != Token::Type::Word) {
      Fail(std::string("expected ") + what);
    }
    return token.value;
  }
  void Punct(std::string_view punct) {
    if (!Next().Is(punct)) {
      Fail("expected '" + std::string(punct) + "'");
    }
  }
  // This is the optional form: at the end, or on another token, it consumes nothing and returns
  // false.
  bool TakePunct(std::string_view punct) {
    if (!AtEnd() && Peek().Is(punct)) {
      ++at_;
      return true;
    }
    return false;
  }
  // A trailing help text, if any; nothing may follow it.
  std::string TrailingText() {
    // The help text is optional; a line without it gives an empty string.
    if (AtEnd()) {
      return {};
    }
    const Token token = Next();
    // A non-text token, or anything after the text, is refused. Every statement that ends here
    // therefore rejects leftover tokens.
    if (token.type != Token::Type::Text || !AtEnd()) {
      Fail("unexpected '" + token.value + "'");
    }
    return token.value;
  }
  // [[noreturn]] lets callers such as Peek and ParseGuid's lambda continue as if the check passed.
  [[noreturn]] void Fail(const std::string& message) const { throw DescriptionError(line_, message); }
  int Line() const { return line_; }

 private:
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  int line_;
};

bool IsDigitOf(char c, int base) {
  const auto byte = static_cast<unsigned char>(c);
  // Base 16 accepts hex digits; any other base accepts decimal digits only.
  return base == 16 ? std::isxdigit(byte) != 0 : std::isdigit(byte) != 0;
}

// [-]DIGITS or [-]0xHEXDIGITS: one sign at most, and only before the prefix.
int64_t Number(const Cursor& cursor, const std::string& text) {
  int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  bool negative = false;
  // The sign is taken first, so "-0x10" gives -16, while "0x-10" fails at the digit check.
  if (first != last && *first == '-') {
    negative = true;
    ++first;
  }
  int base = 10;
  // More than two characters are required, so a bare "0x" stays decimal and fails when from_chars
  // stops at the 'x'.
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    base = 16;
    first += 2;
  }
  // from_chars would take a second sign.
  if (first == last || !IsDigitOf(*first, base)) {
    cursor.Fail("bad number '" + text + "'");
  }
  // Out-of-range text sets an error, and a stray character such as the 'a' in "12a" leaves end
  // short of last; both are refused.
  const auto [end, error] = std::from_chars(first, last, value, base);
  if (error != std::errc() || end != last) {
    cursor.Fail("bad number '" + text + "'");
  }
  return negative ? -value : value;
}

// A number that the model keeps in a narrower field: refused unless it fits.
int64_t NumberIn(const Cursor& cursor, const std::string& text, int64_t low, int64_t high, const std::string& what) {
  // The range is checked on the full 64-bit value: "70000" for a version part fails against 0 to
  // 65535.
  const int64_t value = Number(cursor, text);
  if (value < low || value > high) {
    cursor.Fail("'" + text + "' does not fit " + what + ": " + std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

int Count(const Cursor& cursor, const std::string& text, const std::string& what) {
  // The bound is 0 to INT32_MAX, so the int cast keeps the value.
  return static_cast<int>(NumberIn(cursor, text, 0, INT32_MAX, what));
}

// The C face's attribute ids are ViAttr, 32 bits without a sign.
int64_t AttributeId(const Cursor& cursor, const std::string& text, const std::string& what) {
  return NumberIn(cursor, text, 0, UINT32_MAX, what);
}

Guid ParseGuid(const Cursor& cursor, const std::string& text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  const auto bad = [&] { cursor.Fail("bad id '" + text + "'"); };
  // 38 characters are 32 hex digits, four dashes and the two braces.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') {
    bad();
  }
  std::string hex;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    // Indexes 9, 14, 19 and 24, counted from the '{', are the dash positions in the 8-4-4-4-12
    // layout.
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != '-') {
        bad();
      }
    } else if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
      bad();
    } else {
      hex += c;
    }
  }
  // This reads digits hex characters from offset at in the 32 collected digits; eight at most, so
  // the value fits uint32_t.
  const auto field = [&](std::size_t at, std::size_t digits) {
    return static_cast<uint32_t>(std::stoul(hex.substr(at, digits), nullptr, 16));
  };
  Guid guid;
  // data1 takes the first 8 digits, data2 and data3 the next 4 each, and data4 the last 16 as
  // eight bytes.
  guid.data1 = field(0, 8);
  guid.data2 = static_cast<uint16_t>(field(8, 4));
  guid.data3 = static_cast<uint16_t>(field(12, 4));
  for (std::size_t i = 0; i < 8; ++i) {
    guid.data4[i] = static_cast<uint8_t>(field(16 + 2 * i, 2));
  }
  // Upper-casing the text makes Guid::operator== treat ids written in different cases as equal.
  guid.text = text;
  for (char& c : guid.text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return guid;
}

// key=value after the leading words of a statement.
std::string AttributeValue(Cursor& cursor) {
  cursor.Punct("=");
  const Token value = cursor.Next();
  // Any non-punctuation token is accepted, so a quoted text can serve as a value.
  if (value.type == Token::Type::Punct) {
    cursor.Fail("expected a value after '='");
  }
  return value.value;
}

class Parser {
 public:
  explicit Parser(std::string fileName) { description_.file = std::move(fileName); }

  void Line(std::string_view text, int number) {
    std::vector<Token> tokens = Tokenize(text, number);
    // A line that yields no tokens is skipped.
    if (tokens.empty()) {
      return;
    }
    Cursor cursor(std::move(tokens), number);
    const std::string keyword = cursor.Word("a statement");
    // "end" is tested before the block, so it closes any block, and it can never be a constant or
    // member name.
    if (keyword == "end") {
      EndBlock(cursor);
    } else if (block_ == Block::Enum) {
      EnumConstantLine(keyword, cursor);
    } else if (block_ == Block::Interface) {
      MemberLine(keyword, cursor);
    } else if (block_ == Block::Coclass) {
      CoclassLine(keyword, cursor);
    } else {
      TopLevel(keyword, cursor);
    }
  }

  Description Finish() {
    // An unclosed block is reported at the line that opened it.
    if (block_ != Block::None) {
      throw DescriptionError(blockLine_, "missing 'end'");
    }
    if (description_.libraryLine == 0) {
      throw DescriptionError(1, "no 'library' statement");
    }
    // Missing statements are named at the library's line, where the file's own settings start.
    if (description_.appidLine == 0) {
      throw DescriptionError(description_.libraryLine, "no 'appid' statement");
    }
    if (description_.expect.line == 0) {
      throw DescriptionError(description_.libraryLine, "no 'expect' statement");
    }
    // description_ is moved out, so Finish is meant to run once; Parse calls it after the last
    // line.
    return std::move(description_);
  }

 private:
  enum class Block { None, Enum, Interface, Coclass };

  void TopLevel(const std::string& keyword, Cursor& cursor) {
    if (keyword == "library") {
      Library(cursor);
    } else if (keyword == "appid") {
      if (description_.appidLine != 0) {
        cursor.Fail("a second 'appid' statement");
      }
      description_.appidLine = cursor.Line();
      description_.appid = ParseGuid(cursor, cursor.Word("an id"));
      // Text after the appid is accepted and dropped.
      cursor.TrailingText();
    } else if (keyword == "import") {
      Import import;
      import.name = cursor.Word("a library name");
      import.file = cursor.TrailingText();
      description_.imports.push_back(import);
    } else if (keyword == "expect") {
      Expect(cursor);
    } else if (keyword == "enum" || keyword == "classenum") {
      EnumHeader(keyword == "classenum", cursor);
    } else if (keyword == "interface") {
      InterfaceHeader(cursor);
    } else if (keyword == "coclass") {
      CoclassHeader(cursor);
    } else if (keyword == "cface") {
      // A second cface statement silently replaces the first.
      description_.cFace = cursor.Word("the C face's name");
      cursor.TrailingText();
    } else if (keyword == "csection") {
      CSectionLine(cursor);
    } else if (keyword == "cfunction") {
      CFunctionLine(cursor);
    } else if (keyword == "attrsection") {
      AttributeSectionLine(cursor);
    } else if (keyword == "attribute") {
      AttributeLine(cursor);
    } else if (keyword == "status") {
      StatusLine(cursor);
    } else {
      cursor.Fail("unknown statement '" + keyword + "'");
    }
  }

  void CSectionLine(Cursor& cursor) {
    CSection section;
    section.line = cursor.Line();
    section.key = cursor.Word("the section's key");
    section.text = cursor.TrailingText();
    // A csection must carry its comment text.
    if (section.text.empty()) {
      cursor.Fail("a section has its comment");
    }
    description_.cSections.push_back(std::move(section));
  }

  // cfunction NAME(TYPE NAME, TYPE* NAME, TYPE NAME[], ...) section=KEY [calls=I.m,I.m]
  void CFunctionLine(Cursor& cursor) {
    CFunctionStatement function;
    function.line = cursor.Line();
    function.name = cursor.Word("the function name");
    cursor.Punct("(");
    // The do-while requires at least one parameter: "()" fails where a C type is expected.
    do {
      CParam param;
      param.type = cursor.Word("a C type");
      // Each '*' is appended to the type, so "ViReal64 * Val" gives type "ViReal64*".
      while (cursor.TakePunct("*")) {
        param.type += "*";
      }
      param.name = cursor.Word("a parameter name");
      // "NAME[]" sets array and leaves the type without brackets.
      if (cursor.TakePunct("[")) {
        cursor.Punct("]");
        param.array = true;
      }
      function.params.push_back(std::move(param));
    } while (cursor.TakePunct(","));
    cursor.Punct(")");
    // Settings continue while words follow; a text token ends the loop and goes to TrailingText.
    while (!cursor.AtEnd() && cursor.Peek().type == Token::Type::Word) {
      const std::string key = cursor.Word("an attribute");
      if (key == "section") {
        // A repeated section= replaces the earlier value.
        function.section = AttributeValue(cursor);
      } else if (key == "calls") {
        cursor.Punct("=");
        do {
          // Each call is one word token, and the commas separate them.
          function.calls.push_back(cursor.Word("a member, Interface.member"));
        } while (cursor.TakePunct(","));
      } else {
        cursor.Fail("unknown C function attribute '" + key + "'");
      }
    }
    cursor.TrailingText();
    description_.cFunctions.push_back(std::move(function));
  }

  void AttributeSectionLine(Cursor& cursor) {
    AttributeSection section;
    section.line = cursor.Line();
    section.from = AttributeId(cursor, cursor.Word("the section's first id"), "attrsection");
    section.text = cursor.TrailingText();
    description_.attributeSections.push_back(std::move(section));
  }

  // attribute NAME=ID fixed=TEXT|unsupported=TYPE "help"
  void AttributeLine(Cursor& cursor) {
    AttributeStatement attribute;
    attribute.line = cursor.Line();
    attribute.name = cursor.Word("the attribute's name");
    // AttributeValue consumes the '=' before the id, as in NAME=ID.
    attribute.id = AttributeId(cursor, AttributeValue(cursor), "an attribute id");
    while (!cursor.AtEnd() && cursor.Peek().type == Token::Type::Word) {
      const std::string key = cursor.Word("fixed= or unsupported=");
      if (key == "fixed") {
        attribute.fixedText = AttributeValue(cursor);
      } else if (key == "unsupported") {
        attribute.unsupportedType = AttributeValue(cursor);
      } else {
        cursor.Fail("unknown attribute setting '" + key + "'");
      }
    }
    attribute.help = cursor.TrailingText();
    // Exactly one of fixed= and unsupported= is required; both, or neither, is refused.
    if (attribute.fixedText.empty() == attribute.unsupportedType.empty()) {
      cursor.Fail("an attribute without a member is fixed= or unsupported=");
    }
    description_.attributes.push_back(std::move(attribute));
  }

  // status 0xSTATUS [hr=0xHRESULT] [cdoc="text"] "text"
  void StatusLine(Cursor& cursor) {
    StatusStatement status;
    status.line = cursor.Line();
    status.status = Bits(cursor, cursor.Word("the status"));
    while (!cursor.AtEnd() && cursor.Peek().type == Token::Type::Word) {
      const std::string key = cursor.Word("hr= or cdoc=");
      if (key == "hr") {
        status.hresult = Bits(cursor, AttributeValue(cursor));
      } else if (key == "cdoc") {
        status.cDoc = AttributeValue(cursor);
      } else {
        cursor.Fail("unknown status setting '" + key + "'");
      }
    }
    // Unlike the other statements, a status must have its text.
    if (cursor.AtEnd() || cursor.Peek().type != Token::Type::Text) {
      cursor.Fail("a status has its text");
    }
    status.text = cursor.TrailingText();
    description_.statuses.push_back(std::move(status));
  }

  // The value must lie from 0 to UINT32_MAX: 0xFFFFFFFF is accepted, while -1 and 0x100000000 are
  // refused.
  static uint32_t Bits(const Cursor& cursor, const std::string& text) {
    const int64_t value = Number(cursor, text);
    if (value < 0 || value > static_cast<int64_t>(UINT32_MAX)) {
      cursor.Fail("'" + text + "' is no 32-bit code");
    }
    return static_cast<uint32_t>(value);
  }

  void Library(Cursor& cursor) {
    if (description_.libraryLine != 0) {
      cursor.Fail("a second 'library' statement");
    }
    description_.libraryLine = cursor.Line();
    description_.libraryName = cursor.Word("the library name");
    description_.libid = ParseGuid(cursor, cursor.Word("the library id"));
    const std::string version = cursor.Word("the version");
    // The split is at the first dot: "1" fails here, and "1.2.3" fails because "2.3" is not a
    // number.
    const std::size_t dot = version.find('.');
    if (dot == std::string::npos) {
      cursor.Fail("version must be MAJOR.MINOR");
    }
    description_.major =
        static_cast<uint16_t>(NumberIn(cursor, version.substr(0, dot), 0, UINT16_MAX, "the major version"));
    description_.minor =
        static_cast<uint16_t>(NumberIn(cursor, version.substr(dot + 1), 0, UINT16_MAX, "the minor version"));
    while (!cursor.AtEnd() && cursor.Peek().type == Token::Type::Word) {
      const std::string key = cursor.Word("an attribute");
      const std::string value = AttributeValue(cursor);
      if (key == "lcid") {
        description_.lcid = static_cast<uint32_t>(NumberIn(cursor, value, 0, UINT32_MAX, "lcid="));
      } else if (key == "syskind") {
        description_.syskind = value;
      } else if (key == "helpfile") {
        description_.helpFile = value;
      } else {
        cursor.Fail("unknown library attribute '" + key + "'");
      }
    }
    description_.help = cursor.TrailingText();
  }

  void Expect(Cursor& cursor) {
    Expectations& expect = description_.expect;
    if (expect.line != 0) {
      cursor.Fail("a second 'expect' statement");
    }
    expect.line = cursor.Line();
    // Every remaining token must form a key=value pair, so a trailing text fails at Word. Keys not
    // given stay 0, and a repeated key overwrites.
    while (!cursor.AtEnd()) {
      const std::string key = cursor.Word("an expectation");
      // The value is parsed before the key is matched, so a bad number is reported ahead of an
      // unknown key.
      const int value = Count(cursor, AttributeValue(cursor), key + "=");
      if (key == "members") {
        expect.members = value;
      } else if (key == "exempt") {
        expect.exempt = value;
      } else if (key == "plain") {
        expect.plain = value;
      } else if (key == "mapping") {
        expect.mapping = value;
      } else if (key == "operations") {
        expect.operations = value;
      } else if (key == "cfunctions") {
        expect.cFunctions = value;
      } else if (key == "attributes") {
        expect.attributes = value;
      } else if (key == "statuses") {
        expect.statuses = value;
      } else {
        cursor.Fail("unknown expectation '" + key + "'");
      }
    }
  }

  void EnumHeader(bool imported, Cursor& cursor) {
    Enumeration enumeration;
    enumeration.line = cursor.Line();
    enumeration.name = cursor.Word("the enumeration name");
    while (!cursor.AtEnd() && cursor.Peek().type == Token::Type::Word) {
      const std::string word = cursor.Word("an attribute");
      // A word starting with '{' is taken as the enumeration's id.
      if (word.front() == '{') {
        enumeration.uuid = ParseGuid(cursor, word);
      } else if (word == "lib") {
        enumeration.lib = AttributeValue(cursor);
      } else {
        cursor.Fail("unknown enumeration attribute '" + word + "'");
      }
    }
    enumeration.help = cursor.TrailingText();
    // A classenum needs lib= and no id, and an enum needs an id and no lib=. For a classenum with
    // lib= and no id, both tests are false and it passes.
    if (imported != !enumeration.lib.empty() || imported == enumeration.uuid.has_value()) {
      cursor.Fail(imported ? "a classenum has lib= and no id" : "an enum has an id and no lib=");
    }
    description_.enums.push_back(std::move(enumeration));
    // The block opens after the push, so the constants land in enums.back().
    Open(Block::Enum, cursor);
  }

  void EnumConstantLine(const std::string& name, Cursor& cursor) {
    EnumConstant constant;
    constant.line = cursor.Line();
    constant.name = name;
    cursor.Punct("=");
    // The cast narrows only after the range check has passed.
    constant.value = static_cast<int32_t>(NumberIn(cursor, cursor.Word("a value"), INT32_MIN, INT32_MAX, "a value"));
    cursor.TrailingText();
    // Only EnumHeader opens Block::Enum, so back() is the enumeration whose block is open.
    description_.enums.back().constants.push_back(constant);
  }

  void InterfaceHeader(Cursor& cursor) {
    Interface iface;
    iface.line = cursor.Line();
    iface.name = cursor.Word("the interface name");
    iface.iid = ParseGuid(cursor, cursor.Word("the interface id"));
    while (!cursor.AtEnd() && cursor.Peek().type == Token::Type::Word) {
      const std::string word = cursor.Word("an attribute");
      if (word == "oleautomation") {
        iface.oleAutomation = true;
      } else if (word == "forwards") {
        iface.forwards = true;
      } else if (word == "base") {
        iface.base = AttributeValue(cursor);
      } else if (word == "lib") {
        iface.lib = AttributeValue(cursor);
      } else if (word == "members") {
        // Kept as an optional: without members=, the count is not checked.
        iface.expectedMembers = Count(cursor, AttributeValue(cursor), "members=");
      } else if (word == "dispid") {
        // When dispid= is absent, the 0x60010000 default stays.
        iface.dispatchBase =
            static_cast<int32_t>(NumberIn(cursor, AttributeValue(cursor), INT32_MIN, INT32_MAX, "dispid="));
      } else if (word == "twin") {
        iface.twin = AttributeValue(cursor);
      } else if (word == "csection") {
        iface.cSection = AttributeValue(cursor);
      } else if (word == "cvia") {
        iface.cVia = AttributeValue(cursor);
      } else if (word == "group") {
        iface.group = AttributeValue(cursor);
      } else if (word == "status") {
        const std::string status = AttributeValue(cursor);
        if (status != "stored" && status != "dropped") {
          cursor.Fail("status= is stored or dropped");
        }
        // Any value other than stored or dropped is refused above.
        iface.storedStatus = status == "stored";
      } else {
        cursor.Fail("unknown interface attribute '" + word + "'");
      }
    }
    iface.help = cursor.TrailingText();
    // base= is the one interface attribute that is required.
    if (iface.base.empty()) {
      cursor.Fail("interface without base=");
    }
    description_.interfaces.push_back(std::move(iface));
    Open(Block::Interface, cursor);
  }

  void MemberLine(const std::string& keyword, Cursor& cursor) {
    Member member;
    member.line = cursor.Line();
    if (keyword == "get") {
      member.kind = Kind::Get;
    } else if (keyword == "put") {
      member.kind = Kind::Put;
    } else if (keyword == "method") {
      member.kind = Kind::Method;
    } else {
      cursor.Fail("expected get, put, method or end");
    }
    member.property = cursor.Word("the member name");
    cursor.Punct("(");
    // "()" gives no parameters; otherwise at least one is read.
    if (!cursor.TakePunct(")")) {
      do {
        member.params.push_back(ParamOf(cursor));
      } while (cursor.TakePunct(","));
      cursor.Punct(")");
    }
    while (!cursor.AtEnd() && cursor.Peek().type == Token::Type::Word) {
      const std::string flag = cursor.Word("a flag");
      if (flag == "noinit") {
        member.initializedCheck = false;
      } else if (flag == "serialcache") {
        member.serialCache = true;
      } else if (flag == "op") {
        member.impl = Impl::Operation;
      } else if (flag == "forward") {
        member.impl = Impl::Forward;
      } else if (flag == "face") {
        member.impl = Impl::Face;
      } else if (flag == "handrow") {
        member.handRow = true;
      } else if (flag == "c") {
        member.cFunction.name = AttributeValue(cursor);
      } else if (flag == "creserved") {
        member.cFunction.reserved = true;
      } else if (flag == "cout") {
        member.cFunction.outName = AttributeValue(cursor);
      } else if (flag == "clength") {
        member.cFunction.length = AttributeValue(cursor);
      } else if (flag == "attr") {
        member.attribute.name = AttributeValue(cursor);
        // attr=NAME=ID takes two values: the first AttributeValue reads "=NAME", the second "=ID".
        member.attribute.id = AttributeId(cursor, AttributeValue(cursor), "attr=");
      } else if (flag == "sessionless") {
        member.attribute.sessionless = true;
      } else if (flag == "cdoc") {
        member.attribute.cDoc = AttributeValue(cursor);
      } else {
        cursor.Fail("unknown member flag '" + flag + "'");
      }
    }
    member.help = cursor.TrailingText();
    const MemberCFunction& c = member.cFunction;
    // This runs after all flags are read, so flag order does not matter; the C-shaping flags need
    // a c= name.
    if (c.name.empty() && (c.reserved || !c.outName.empty() || !c.length.empty())) {
      cursor.Fail("creserved, cout= and clength= shape the member's c= function");
    }
    // Likewise, sessionless and cdoc= are refused unless attr= names the attribute.
    if (member.attribute.name.empty() && (member.attribute.sessionless || !member.attribute.cDoc.empty())) {
      cursor.Fail("sessionless and cdoc= belong to an attr=");
    }
    // interfaces.back() is the interface whose block is open.
    description_.interfaces.back().members.push_back(std::move(member));
  }

  Param ParamOf(Cursor& cursor) {
    Param param;
    param.line = cursor.Line();
    const std::string direction = cursor.Word("in, out, inout or retval");
    if (direction == "in") {
      param.direction = Direction::In;
    } else if (direction == "out") {
      param.direction = Direction::Out;
    } else if (direction == "inout") {
      param.direction = Direction::InOut;
    } else if (direction == "retval") {
      // retval is an out parameter with the retval mark.
      param.direction = Direction::Out;
      param.retval = true;
    } else {
      cursor.Fail("expected in, out, inout or retval, not '" + direction + "'");
    }
    param.type.element = cursor.Word("a type");
    // The element becomes the inner type, and pointers after ')' still count: "SAFEARRAY(double)*"
    // gives element double, array, one pointer.
    if (param.type.element == "SAFEARRAY") {
      cursor.Punct("(");
      param.type.element = cursor.Word("an element type");
      cursor.Punct(")");
      param.type.array = true;
    }
    while (cursor.TakePunct("*")) {
      ++param.type.pointers;
    }
    // The name is optional; a put's value may have none.
    if (!cursor.AtEnd() && cursor.Peek().type == Token::Type::Word) {
      param.name = cursor.Word("a parameter name");
    }
    // masked can follow either the name or the type.
    if (!cursor.AtEnd() && cursor.Peek().IsWord("masked")) {
      cursor.Next();
      param.masked = true;
    }
    return param;
  }

  void CoclassHeader(Cursor& cursor) {
    if (description_.coclass) {
      cursor.Fail("a second coclass");
    }
    Coclass coclass;
    coclass.line = cursor.Line();
    coclass.name = cursor.Word("the class name");
    coclass.clsid = ParseGuid(cursor, cursor.Word("the class id"));
    coclass.help = cursor.TrailingText();
    description_.coclass = std::move(coclass);
    Open(Block::Coclass, cursor);
  }

  void CoclassLine(const std::string& word, Cursor& cursor) {
    CoclassEntry entry;
    entry.line = cursor.Line();
    if (word == "default") {
      // "default IFoo" marks the default entry; any other word is itself the interface name.
      entry.isDefault = true;
      entry.interface = cursor.Word("an interface name");
    } else {
      entry.interface = word;
    }
    cursor.TrailingText();
    // CoclassHeader sets coclass before opening Block::Coclass, so the optional holds a value
    // here.
    description_.coclass->entries.push_back(entry);
  }

  void Open(Block block, const Cursor& cursor) {
    block_ = block;
    // blockLine_ is kept so that Finish can point at an unclosed block.
    blockLine_ = cursor.Line();
  }

  void EndBlock(Cursor& cursor) {
    if (block_ == Block::None) {
      cursor.Fail("'end' outside a block");
    }
    cursor.TrailingText();
    // Blocks do not nest; "end" always returns to the top level.
    block_ = Block::None;
  }

  Description description_;
  Block block_ = Block::None;
  int blockLine_ = 0;
};

}  // namespace

Description Parse(const std::string& text, const std::string& fileName) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    throw DescriptionError(1, "the description is empty");
  }
  Parser parser(fileName);
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // getline splits at '\n', and a '\r' before it stays in the line given to Tokenize.
  while (std::getline(lines, line)) {
    parser.Line(line, ++number);
  }
  return parser.Finish();
}

const Interface* Description::FindInterface(const std::string& name) const {
  // This is a linear search returning the first match, or nullptr if there is none. The pointer
  // stays valid only while interfaces is unchanged.
  for (const Interface& iface : interfaces) {
    if (iface.name == name) {
      return &iface;
    }
  }
  return nullptr;
}

const Enumeration* Description::FindEnum(const std::string& name) const {
  // Like FindInterface: the first enumeration with the name, or nullptr.
  for (const Enumeration& enumeration : enums) {
    if (enumeration.name == name) {
      return &enumeration;
    }
  }
  return nullptr;
}

}  // namespace qarn::idlgen
