/*
 * Parses store-file text into a StoreModel one line at a time. ParseConfigStore splits the lines,
 * TokenizeLine turns each into tokens, and Reader checks each statement against the block it is
 * in. Reader keeps a stack of open blocks and a matching stack of the component lists they fill,
 * and 'end' pops both. Any error throws a Refusal, which ParseConfigStore catches to return no
 * model, with the failing line and the reason. Checks that span the whole file run in Finish after
 * the last line.
 */
#include "compat/ivicfg/ConfigFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "compat/ivicfg/ConfigTokens.h"

namespace qarn::compat::ivicfg {
namespace {

constexpr std::string_view kHeaderWord = "qarn-ivi-config";
constexpr std::string_view kHeaderVersion = "1";

// Refuses the file at the current line.
struct Refusal {
  std::string reason;
};

enum class Block { Top, Session, Module, Structure };

struct Flag {
  std::string_view keyword;
  // Pointer to the SessionFlags member that the keyword sets, so one loop handles every flag.
  bool SessionFlags::*field;
};

constexpr Flag kFlags[] = {
    {"cache", &SessionFlags::cache},
    {"interchange-check", &SessionFlags::interchangeCheck},
    {"query-instr-status", &SessionFlags::queryInstrStatus},
    {"range-check", &SessionFlags::rangeCheck},
    {"record-coercions", &SessionFlags::recordCoercions},
    {"simulate", &SessionFlags::simulate},
};

struct ComponentWord {
  std::string_view keyword;
  ComponentKind kind;
};

constexpr ComponentWord kComponentWords[] = {
    {"string", ComponentKind::String},   {"integer", ComponentKind::Integer},     {"real", ComponentKind::Real},
    {"boolean", ComponentKind::Boolean}, {"structure", ComponentKind::Structure},
};

const std::string& Text(const Token& token, const char* what) {
  if (!token.quoted) {
    throw Refusal{std::string(what) + " must be a quoted text"};
  }
  return token.text;
}

const std::string& Word(const Token& token, const char* what) {
  if (token.quoted) {
    throw Refusal{std::string(what) + " must be a word, not a quoted text"};
  }
  return token.text;
}

bool Boolean(const Token& token) {
  const std::string& word = Word(token, "a boolean");
  if (word == "true" || word == "false") {
    return word == "true";
  }
  throw Refusal{"a boolean must be true or false"};
}

// from_chars takes an optional leading minus but no plus, and overflow gives an error. The end
// check refuses trailing text, so '12x' and '+5' both fail.
int32_t Integer(const Token& token) {
  const std::string& word = Word(token, "a number");
  int32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) {
    throw Refusal{"'" + word + "' is not a signed 32-bit number"};
  }
  return value;
}

double Real(const Token& token) {
  const std::string& word = Word(token, "a number");
  double value = 0.0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Words such as inf or nan parse, but the finiteness check refuses them.
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    throw Refusal{"'" + word + "' is not a finite real number"};
  }
  return value;
}

// Names are compared exactly, so two names that differ only in letter case are both kept. The
// check is linear in the items already read.
template <class Item>
void AddUnique(std::vector<Item>& items, Item item, const char* what) {
  if (std::any_of(items.begin(), items.end(), [&](const Item& other) { return other.name == item.name; })) {
    throw Refusal{std::string("a second ") + what + " named '" + item.name + "'"};
  }
  items.push_back(std::move(item));
}

// count includes the keyword itself, so the message names count - 1 values. tokens is never empty
// here, because empty lines are skipped before Reader sees them.
void ExpectCount(const std::vector<Token>& tokens, std::size_t count) {
  if (tokens.size() != count) {
    throw Refusal{"'" + tokens.front().text + "' takes " + std::to_string(count - 1) + " value(s)"};
  }
}

class Reader {
 public:
  void Line(const std::vector<Token>& tokens) {
    if (!headerSeen_) {
      if (tokens.size() != 2 || tokens[0].quoted || tokens[0].text != kHeaderWord || tokens[1].quoted ||
          tokens[1].text != kHeaderVersion) {
        throw Refusal{"the file must start with 'qarn-ivi-config 1'"};
      }
      headerSeen_ = true;
      return;
    }
    const std::string& keyword = Word(tokens.front(), "a statement");
    // 'end' is matched before the block dispatch, so it closes any block; at the top level End
    // refuses it.
    if (keyword == "end") {
      ExpectCount(tokens, 1);
      End();
      return;
    }
    switch (blocks_.back()) {
      case Block::Top: TopStatement(keyword, tokens); break;
      case Block::Session: SessionStatement(keyword, tokens); break;
      case Block::Module: ModuleStatement(keyword, tokens); break;
      case Block::Structure: ComponentStatement(keyword, tokens); break;
    }
  }

  // line is set only when a logical name fails; other refusals here keep the value the caller put
  // in.
  StoreModel Finish(std::size_t& line) {
    if (!headerSeen_) {
      throw Refusal{"the file must start with 'qarn-ivi-config 1'"};
    }
    if (blocks_.size() > 1) {
      throw Refusal{"a block is not closed with 'end'"};
    }
    // Logical names and their lines were added in the same order.
    for (std::size_t i = 0; i < model_.logicalNames.size(); ++i) {
      const LogicalName& logical = model_.logicalNames[i];
      const auto& sessions = model_.sessions;
      if (std::none_of(sessions.begin(), sessions.end(),
                       [&](const DriverSession& s) { return s.name == logical.session; })) {
        line = logicalNameLines_[i];
        throw Refusal{"logical name '" + logical.name + "' names no session of the store"};
      }
    }
    return std::move(model_);
  }

  std::size_t currentLine = 0;

 private:
  void TopStatement(const std::string& keyword, const std::vector<Token>& tokens) {
    if (keyword == "session") {
      ExpectCount(tokens, 2);
      DriverSession session;
      session.name = Text(tokens[1], "a session name");
      AddUnique(model_.sessions, std::move(session), "session");
      // The pointer stays valid because sessions grows only at the top level, and that also resets
      // session_.
      session_ = &model_.sessions.back();
      sessionWords_.clear();
      Open(Block::Session, &session_->components);
    } else if (keyword == "module") {
      ExpectCount(tokens, 2);
      SoftwareModule module;
      module.name = Text(tokens[1], "a module name");
      AddUnique(model_.modules, std::move(module), "module");
      module_ = &model_.modules.back();
      Open(Block::Module, &module_->components);
    } else if (keyword == "logical-name") {
      ExpectCount(tokens, 3);
      AddUnique(model_.logicalNames, LogicalName{Text(tokens[1], "a logical name"), Text(tokens[2], "a session name")},
                "logical name");
      // Kept parallel to logicalNames so that Finish can report the line of a bad one.
      logicalNameLines_.push_back(currentLine);
    } else {
      throw Refusal{"'" + keyword + "' is no statement of the top level"};
    }
  }

  void SessionStatement(const std::string& keyword, const std::vector<Token>& tokens) {
    if (IsComponent(keyword)) {
      ComponentStatement(keyword, tokens);
      return;
    }
    if (keyword == "virtual-name") {
      VirtualNameStatement(tokens);
      return;
    }
    // Flags and the three texts may each appear once per session. Virtual names and components are
    // exempt here; they are kept unique by name instead.
    if (!sessionWords_.insert(keyword).second) {
      throw Refusal{"a second '" + keyword + "' in one session"};
    }
    for (const Flag& flag : kFlags) {
      if (keyword == flag.keyword) {
        ExpectCount(tokens, 2);
        session_->flags.*flag.field = Boolean(tokens[1]);
        return;
      }
    }
    ExpectCount(tokens, 2);
    if (keyword == "resource-descriptor") {
      session_->resourceDescriptor = Text(tokens[1], "a resource descriptor");
    } else if (keyword == "driver-setup") {
      session_->driverSetup = Text(tokens[1], "a DriverSetup text");
    } else if (keyword == "software-module") {
      session_->softwareModule = Text(tokens[1], "a module name");
    } else {
      throw Refusal{"'" + keyword + "' is no statement of a session"};
    }
  }

  // virtual-name "name" "map-to" [range MIN MAX START]...
  void VirtualNameStatement(const std::vector<Token>& tokens) {
    // A name, a physical name and any number of four-token groups. For example, 'virtual-name "a"
    // "b" range 0 3 1' has 7 tokens, and (7 - 3) % 4 is 0.
    if (tokens.size() < 3 || (tokens.size() - 3) % 4 != 0) {
      throw Refusal{"'virtual-name' takes a name, a physical name and whole 'range MIN MAX START' groups"};
    }
    VirtualName name{Text(tokens[1], "a virtual name"), Text(tokens[2], "a physical name"), {}};
    for (std::size_t i = 3; i < tokens.size(); i += 4) {
      if (Word(tokens[i], "'range'") != "range") {
        throw Refusal{"expected 'range' before the numbers of a range"};
      }
      name.ranges.push_back({Integer(tokens[i + 1]), Integer(tokens[i + 2]), Integer(tokens[i + 3])});
    }
    AddUnique(session_->virtualNames, std::move(name), "virtual name");
  }

  void ModuleStatement(const std::string& keyword, const std::vector<Token>& tokens) {
    if (keyword == "qualified-name") {
      ExpectCount(tokens, 3);
      AddUnique(module_->qualifiedNames,
                QualifiedName{Text(tokens[1], "a qualified name"), Text(tokens[2], "its text")}, "qualified name");
      return;
    }
    ComponentStatement(keyword, tokens);
  }

  static bool IsComponent(std::string_view keyword) {
    return std::any_of(std::begin(kComponentWords), std::end(kComponentWords),
                       [&](const ComponentWord& word) { return word.keyword == keyword; });
  }

  void ComponentStatement(const std::string& keyword, const std::vector<Token>& tokens) {
    const auto word = std::find_if(std::begin(kComponentWords), std::end(kComponentWords),
                                   [&](const ComponentWord& w) { return w.keyword == keyword; });
    if (word == std::end(kComponentWords)) {
      throw Refusal{"'" + keyword + "' is no statement here"};
    }
    DataComponent component;
    component.kind = word->kind;
    // A structure line names only the structure; its members follow on later lines until 'end'.
    ExpectCount(tokens, word->kind == ComponentKind::Structure ? 2 : 3);
    component.name = Text(tokens[1], "a data component name");
    switch (word->kind) {
      case ComponentKind::String: component.text = Text(tokens[2], "a String value"); break;
      case ComponentKind::Integer: component.integer = Integer(tokens[2]); break;
      case ComponentKind::Real: component.real = Real(tokens[2]); break;
      case ComponentKind::Boolean: component.boolean = Boolean(tokens[2]); break;
      case ComponentKind::Structure: break;
    }
    // This is never the top level's null entry, since ComponentStatement is reached only inside a
    // session, module or structure.
    std::vector<DataComponent>& into = *components_.back();
    AddUnique(into, std::move(component), "data component");
    if (word->kind == ComponentKind::Structure) {
      // blocks_ holds Top and one session or module below any structure, so the subtraction cannot
      // wrap. With 16 structures open the size is 18, and a 17th is refused.
      if (blocks_.size() - 2 >= kMaxStructureDepth) {  // below the top level and a session or module
        throw Refusal{"structures are nested too deeply"};
      }
      // The pointer into into.back() stays valid while this block is open, because into receives
      // no more items until 'end' pops the pointer.
      Open(Block::Structure, &into.back().components);
    }
  }

  void Open(Block block, std::vector<DataComponent>* components) {
    blocks_.push_back(block);
    components_.push_back(components);
  }

  void End() {
    if (blocks_.size() == 1) {
      throw Refusal{"'end' without a block"};
    }
    blocks_.pop_back();
    components_.pop_back();
  }

  StoreModel model_;
  bool headerSeen_ = false;
  // Starts with the top level, which End never pops, so back() always has a block.
  std::vector<Block> blocks_{Block::Top};
  // Parallel to blocks_; the top level's entry is null because it holds no components.
  std::vector<std::vector<DataComponent>*> components_{nullptr};
  DriverSession* session_ = nullptr;
  SoftwareModule* module_ = nullptr;
  std::set<std::string, std::less<>> sessionWords_;
  std::vector<std::size_t> logicalNameLines_;
};

}  // namespace

ParsedStore ParseConfigStore(std::string_view text) {
  Reader reader;
  ParsedStore parsed;
  try {
    while (!text.empty() || reader.currentLine == 0) {
      // Without a newline, npos is clamped to the size, so the rest is the last line and
      // remove_prefix empties text.
      const std::size_t end = std::min(text.find('\n'), text.size());
      std::string_view line = text.substr(0, end);
      text.remove_prefix(std::min(end + 1, text.size()));
      ++reader.currentLine;
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
      }
      const TokenizedLine tokenized = TokenizeLine(line);
      if (!tokenized.error.empty()) {
        throw Refusal{tokenized.error};
      }
      if (!tokenized.tokens.empty()) {
        reader.Line(tokenized.tokens);
      }
    }
    // Set before Finish so that a refusal there which names no line of its own reports the last
    // line, as for an unclosed block.
    parsed.line = reader.currentLine;
    parsed.model = reader.Finish(parsed.line);
    parsed.line = 0;
  } catch (const Refusal& refusal) {
    parsed.model.reset();
    // A refusal while reading a line leaves parsed.line at 0, so the line being read is reported.
    // A refusal in Finish keeps the line set above.
    parsed.line = parsed.line != 0 ? parsed.line : reader.currentLine;
    parsed.reason = refusal.reason;
  }
  return parsed;
}

}  // namespace qarn::compat::ivicfg
