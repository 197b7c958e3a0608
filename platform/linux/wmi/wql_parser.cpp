/*
 * Turns the tokens of a WQL statement into a WqlStatement by recursive descent: Statement reads
 * the select list and class, then Or, And, Not, Primary and Predicate read the WHERE condition,
 * lowest precedence first. Every node goes into one flat list after its children, so the root is
 * the last node added and the list moves whole into the statement. ResolveProperties then rewrites
 * each property name the statement holds to the spelling of a given property list.
 */
#include "base/text.h"
#include "platform/linux/wmi/wql.h"
#include "platform/linux/wmi/wql_lexer.h"

namespace platform::linux_backend::wmi {

namespace {

// Words that never count as a property or class name; a statement that puts one where a name
// belongs is refused.
constexpr std::wstring_view kReserved[] = {L"SELECT", L"FROM", L"WHERE", L"AND", L"OR",    L"NOT",
                                           L"LIKE",   L"IS",   L"NULL",  L"TRUE", L"FALSE"};

bool IsKeyword(const Token& token, std::wstring_view keyword) {
  // The token's upper-case form is compared with the upper-case keyword, so "select" and "Select"
  // both match SELECT.
  return token.kind == Token::Kind::Word && token.upper == keyword;
}

bool IsName(const Token& token) {
  if (token.kind != Token::Kind::Word) return false;
  for (const std::wstring_view keyword : kReserved) {
    if (IsKeyword(token, keyword)) return false;
  }
  return true;
}

// The property stays on the left: "5 < x" is "x > 5".
WqlOperator Mirrored(WqlOperator op) {
  // "5 <= x" becomes "x >= 5"; equality and inequality read the same either way round and fall
  // through unchanged.
  switch (op) {
    case WqlOperator::Less:
      return WqlOperator::Greater;
    case WqlOperator::Greater:
      return WqlOperator::Less;
    case WqlOperator::LessEqual:
      return WqlOperator::GreaterEqual;
    case WqlOperator::GreaterEqual:
      return WqlOperator::LessEqual;
    case WqlOperator::Equal:
    case WqlOperator::NotEqual:
      break;
  }
  return op;
}

// Recursive descent over the tokens. Every function returns the index of the
// node it built, which is always the last node added, or nothing when the
// statement is refused. `depth` counts the parentheses and NOTs open.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  std::optional<WqlStatement> Statement() {
    WqlStatement statement;
    // The select list is a single * or names separated by commas; a trailing comma is refused
    // because the loop demands a name after each comma.
    if (!Accept(L"SELECT")) return std::nullopt;
    if (Peek().kind == Token::Kind::Star) {
      ++at_;
      statement.selectAll = true;
    } else {
      do {
        if (!IsName(Peek())) return std::nullopt;
        statement.selected.push_back(Take().text);
      } while (AcceptKind(Token::Kind::Comma));
    }
    // The class may be any word that is not reserved; whether the schema has it is decided later.
    if (!Accept(L"FROM") || !IsName(Peek())) return std::nullopt;
    statement.className = Take().text;
    // WHERE is optional, but once present its condition must parse; the next token must then be
    // End, so any trailing text refuses the whole statement.
    if (Accept(L"WHERE") && !Or(0)) return std::nullopt;
    if (Peek().kind != Token::Kind::End) return std::nullopt;
    // Statement takes nodes_ away, so one Parser reads one statement.
    statement.condition = std::move(nodes_);
    return statement;
  }

 private:
  const Token& Peek() const { return tokens_[at_]; }
  // Take is only called after the token's kind has been checked, so it never advances past an End
  // token.
  const Token& Take() { return tokens_[at_++]; }

  bool Accept(std::wstring_view keyword) {
    if (!IsKeyword(Peek(), keyword)) return false;
    ++at_;
    return true;
  }

  bool AcceptKind(Token::Kind kind) {
    if (Peek().kind != kind) return false;
    ++at_;
    return true;
  }

  std::size_t Add(WqlNode node) {
    nodes_.push_back(std::move(node));
    // The returned index is the node's place in nodes_, which later nodes hold as a child index.
    return nodes_.size() - 1;
  }

  // A run of operands joined by one keyword becomes one node with all of
  // them as children, so a long chain adds no depth.
  template <typename Operand>
  std::optional<std::size_t> Chain(std::wstring_view keyword, WqlNode::Kind kind, int depth, Operand operand) {
    std::optional<std::size_t> first = (this->*operand)(depth);
    // A single operand with no keyword after it is returned as it is, without a wrapping node.
    // "a=1 AND b=2 AND c=3 OR d=4" gives one And node with three children, then one Or node over
    // that And and d=4; depth passes unchanged to each operand.
    if (!first || !IsKeyword(Peek(), keyword)) return first;
    WqlNode node;
    node.kind = kind;
    node.children.push_back(*first);
    while (Accept(keyword)) {
      const std::optional<std::size_t> next = (this->*operand)(depth);
      if (!next) return std::nullopt;
      node.children.push_back(*next);
    }
    return Add(std::move(node));
  }

  std::optional<std::size_t> Or(int depth) { return Chain(L"OR", WqlNode::Kind::Or, depth, &Parser::And); }

  std::optional<std::size_t> And(int depth) { return Chain(L"AND", WqlNode::Kind::And, depth, &Parser::Not); }

  std::optional<std::size_t> Not(int depth) {
    if (!Accept(L"NOT")) return Primary(depth);
    // Each NOT adds one to depth, so "NOT NOT x" reads x at depth 2; at kWqlMaxNesting the
    // statement is refused before recursing further.
    if (depth >= kWqlMaxNesting) return std::nullopt;
    const std::optional<std::size_t> child = Not(depth + 1);
    if (!child) return std::nullopt;
    WqlNode node;
    node.kind = WqlNode::Kind::Not;
    node.children.push_back(*child);
    return Add(std::move(node));
  }

  std::optional<std::size_t> Primary(int depth) {
    if (!AcceptKind(Token::Kind::Open)) return Predicate();
    // Parentheses count toward the same limit as NOT; the inner condition's index is returned as
    // it is, so parentheses add no node of their own.
    if (depth >= kWqlMaxNesting) return std::nullopt;
    const std::optional<std::size_t> inner = Or(depth + 1);
    if (!inner || !AcceptKind(Token::Kind::Close)) return std::nullopt;
    return inner;
  }

  std::optional<WqlLiteral> Literal() {
    WqlLiteral literal;
    const Token& token = Peek();
    if (token.kind == Token::Kind::String) {
      literal.kind = WqlLiteral::Kind::String;
      literal.text = token.text;
    } else if (token.kind == Token::Kind::Number) {
      literal.kind = WqlLiteral::Kind::Number;
      literal.number = token.number;
    } else if (IsKeyword(token, L"TRUE") || IsKeyword(token, L"FALSE")) {
      literal.kind = WqlLiteral::Kind::Boolean;
      literal.boolean = IsKeyword(token, L"TRUE");
    } else if (!IsKeyword(token, L"NULL")) {
      return std::nullopt;
    }
    ++at_;
    return literal;
  }

  std::optional<std::size_t> Predicate() {
    WqlNode node;
    // A predicate that starts with a literal must be a comparison with the property on the right;
    // IS and LIKE need the property first.
    if (!IsName(Peek())) {
      std::optional<WqlLiteral> literal = Literal();
      if (!literal || Peek().kind != Token::Kind::Compare) return std::nullopt;
      node.kind = WqlNode::Kind::Compare;
      node.op = Mirrored(Take().op);
      if (!IsName(Peek())) return std::nullopt;
      node.property = Take().text;
      node.literal = std::move(*literal);
      return Add(std::move(node));
    }
    node.property = Take().text;
    if (Accept(L"IS")) {
      // Both IS NULL and IS NOT NULL must end in the NULL keyword; IS followed by TRUE or anything
      // else is refused.
      node.kind = Accept(L"NOT") ? WqlNode::Kind::IsNotNull : WqlNode::Kind::IsNull;
      if (!Accept(L"NULL")) return std::nullopt;
    } else if (Accept(L"LIKE")) {
      // The pattern must be a quoted string and is compiled here, so a pattern with an unclosed
      // '[' refuses the whole statement.
      if (Peek().kind != Token::Kind::String) return std::nullopt;
      std::optional<LikePattern> pattern = CompileLike(Take().text);
      if (!pattern) return std::nullopt;
      node.kind = WqlNode::Kind::Like;
      node.pattern = std::move(*pattern);
    } else {
      if (Peek().kind != Token::Kind::Compare) return std::nullopt;
      node.kind = WqlNode::Kind::Compare;
      node.op = Take().op;
      // The right side must be a literal, so comparing one property with another is refused.
      std::optional<WqlLiteral> literal = Literal();
      if (!literal) return std::nullopt;
      node.literal = std::move(*literal);
    }
    return Add(std::move(node));
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  std::vector<WqlNode> nodes_;
};

}  // namespace

std::optional<WqlStatement> ParseWql(std::wstring_view statement) {
  std::optional<std::vector<Token>> tokens = Tokenize(statement);
  if (!tokens) return std::nullopt;
  return Parser(std::move(*tokens)).Statement();
}

bool ResolveProperties(WqlStatement& statement, const std::vector<PropertySpec>& properties,
                       std::wstring* unknown) {
  // Each name is matched by a linear search over the properties in lower case and replaced by the
  // list's spelling; the first name that matches nothing is reported through unknown and stops the
  // walk.
  const auto resolve = [&properties, unknown](std::wstring& name) {
    const std::wstring wanted = text::LowerAscii(name);
    for (const PropertySpec& spec : properties) {
      std::wstring candidate(spec.name);
      if (text::LowerAscii(candidate) == wanted) {
        name = std::move(candidate);
        return true;
      }
    }
    if (unknown != nullptr) *unknown = name;
    return false;
  };
  for (std::wstring& name : statement.selected) {
    if (!resolve(name)) return false;
  }
  for (WqlNode& node : statement.condition) {
    // And, Or and Not nodes hold no property name, so only the other kinds are resolved.
    const bool namesProperty = node.kind != WqlNode::Kind::And && node.kind != WqlNode::Kind::Or &&
                               node.kind != WqlNode::Kind::Not;
    if (namesProperty && !resolve(node.property)) return false;
  }
  return true;
}

}  // namespace platform::linux_backend::wmi
