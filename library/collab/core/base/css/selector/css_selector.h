// Parsed CSS selectors: one class per kind of simple selector, a sequence of simple selectors
// written together, two selectors joined by a combinator and a comma-separated group, and the
// at-rule record that the parser gives beside them. A selector owns the selectors it is made of.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace selector {

class Selector {
 public:
  enum Kind {
    kType = 0,
    kId = 1,
    kClass = 2,
    kUniversal = 3,
    kAttribute = 4,
    kPseudo = 5,
    kSequence = 6,
    kCombine = 7,
    kGroup = 8,
    kSign = 9,
  };

  explicit Selector(int kind) : kind_(kind) {}
  virtual ~Selector() = 0;

  int getKind() const { return kind_; }
  virtual bool isBaseSelector() const = 0;
  // The specificity: 100 for each id, 10 for each class, attribute and pseudo-class, 1 for each
  // element name, summed over the parts.
  virtual int weight() const = 0;
  virtual std::string description() const;

  // The text between the braces of the rule that the selector heads; empty on inner selectors.
  std::string rule_text;
  // The file that the rule was read from, on the selector that heads it; empty for a rule read
  // from a text and on inner selectors.
  std::string source_path;

 private:
  int kind_;
};

class TypeSelector : public Selector {
 public:
  explicit TypeSelector(std::string name) : Selector(kType), name_(std::move(name)) {}
  bool isBaseSelector() const override { return true; }
  int weight() const override { return 1; }
  std::string description() const override;
  const std::string& getTagName() const { return name_; }

 private:
  std::string name_;
};

class IdSelector : public Selector {
 public:
  explicit IdSelector(std::string id) : Selector(kId), id_(std::move(id)) {}
  bool isBaseSelector() const override { return true; }
  int weight() const override { return 100; }
  std::string description() const override;
  const std::string& getId() const { return id_; }

 private:
  std::string id_;
};

class ClassSelector : public Selector {
 public:
  explicit ClassSelector(std::string name) : Selector(kClass), name_(std::move(name)) {}
  bool isBaseSelector() const override { return true; }
  int weight() const override { return 10; }
  std::string description() const override;
  const std::string& getClass() const { return name_; }

 private:
  std::string name_;
};

class UniversalSelector : public Selector {
 public:
  UniversalSelector() : Selector(kUniversal) {}
  bool isBaseSelector() const override { return true; }
  int weight() const override { return 0; }
  std::string description() const override { return "UniversalSelector"; }
};

class AttributeSelector : public Selector {
 public:
  enum attributeFilterRule {
    Prefix = 0,     // [name^=value]
    Suffix = 1,     // [name$=value]
    Include = 2,    // [name~=value]
    Equal = 3,      // [name=value]
    Substring = 4,  // [name*=value]
    DashMatch = 5,  // [name|=value]
    NoRule = 6,     // [name]
  };

  AttributeSelector(const std::string& name, const std::string& value, attributeFilterRule rule)
      : Selector(kAttribute), key_(name), value_(value), rule_(rule) {}
  bool isBaseSelector() const override { return true; }
  int weight() const override { return 10; }
  std::string description() const override;
  const std::string& getKey() const { return key_; }
  const std::string& getValue() const { return value_; }
  attributeFilterRule getFilterRule() const { return rule_; }

 private:
  std::string key_;
  std::string value_;
  attributeFilterRule rule_;
};

class PseudoSelector : public Selector {
 public:
  // The argument of a functional pseudo-class.
  struct Parameter {
    enum Kind { kString = 0, kNumber = 1, kPolynomial = 2, kIdent = 3, kNone = 4 };
    int a = 0;     // The coefficient of n in an+b.
    int b = 0;     // The constant of an+b, without its sign.
    int sign = 0;  // The sign written before b: +1, -1, or 0 until one is read.
    std::string text;
    int number = 0;
    int kind = kNone;
  };

  explicit PseudoSelector(std::string name) : Selector(kPseudo), name_(std::move(name)) {}
  bool isBaseSelector() const override { return true; }
  int weight() const override { return 10; }
  std::string description() const override;
  void setParameter(std::unique_ptr<Parameter> parameter) { parameter_ = std::move(parameter); }
  const Parameter* getParameter() const { return parameter_.get(); }
  const std::string& getPseudoData() const { return name_; }

 private:
  std::string name_;
  std::unique_ptr<Parameter> parameter_;
};

// Simple selectors written together, such as "div.x".
class SequenceSelector : public Selector {
 public:
  SequenceSelector() : Selector(kSequence) {}
  bool isBaseSelector() const override { return false; }
  int weight() const override;
  std::string description() const override;
  void appendSelector(std::unique_ptr<Selector> member);
  const std::vector<std::unique_ptr<Selector>>& getSelectors() const { return members_; }

 private:
  std::vector<std::unique_ptr<Selector>> members_;
};

// Two selectors joined by a combinator: `before` on the left, `after` on the right.
class CombineSelector : public Selector {
 public:
  enum CombineType {
    InstanceSibling = 0,    // "+"
    NormalSibling = 1,      // "~"
    InstanceInherical = 2,  // ">"
    NormalInherical = 3,    // white space
    NoCombineType = 4,
  };

  CombineSelector() : Selector(kCombine) {}
  bool isBaseSelector() const override { return false; }
  int weight() const override;
  std::string description() const override;
  // Sets the relation and its two operands; nothing when either is null.
  void initialInstanceSiblingList(std::unique_ptr<Selector> left, std::unique_ptr<Selector> right);
  void initialNormalSiblingList(std::unique_ptr<Selector> left, std::unique_ptr<Selector> right);
  void initialInstanceInhericalList(std::unique_ptr<Selector> left,
                                    std::unique_ptr<Selector> right);
  void initialNormalInhericalList(std::unique_ptr<Selector> left, std::unique_ptr<Selector> right);
  const Selector* getBefore() const { return before_.get(); }
  const Selector* getAfter() const { return after_.get(); }
  int getCombineType() const { return type_; }

 private:
  void Set(CombineType type, std::unique_ptr<Selector> left, std::unique_ptr<Selector> right);

  std::unique_ptr<Selector> before_;
  std::unique_ptr<Selector> after_;
  int type_ = NoCombineType;
};

// Comma-separated selectors, in the order written.
class GroupSelector : public Selector {
 public:
  GroupSelector() : Selector(kGroup) {}
  bool isBaseSelector() const override { return false; }
  int weight() const override;
  std::string description() const override;
  void addSelector(std::unique_ptr<Selector> member);
  const std::vector<std::unique_ptr<Selector>>& getSelectors() const { return members_; }

 private:
  std::vector<std::unique_ptr<Selector>> members_;
};

// A combinator, or the joining of two simple selectors written together, as the parser meets
// them between the selectors it reads. A sign names a relation; it never stands in a tree.
class SignSelector : public Selector {
 public:
  enum SignType {
    kDescendant = 0,       // white space
    kAdjacentSibling = 1,  // "+"
    kChild = 2,            // ">"
    kGeneralSibling = 3,   // "~"
    kSequence = 4,         // two simple selectors written together
    kGroup = 5,            // ","
  };

  explicit SignSelector(SignType sign) : Selector(kSign), sign_(sign) {}
  bool isBaseSelector() const override { return true; }
  int weight() const override { return 0; }
  SignType getSign() const { return sign_; }
  // A sequence binds tighter than any combinator: true exactly when this sign is a sequence and
  // `other` is not.
  bool operator>(const SignSelector& other) const {
    return sign_ == kSequence && other.sign_ != kSequence;
  }

 private:
  SignType sign_;
};

// An at-rule: "@media print { ... }" has the name "@media", the argument "print" and the block as
// its data; "@charset "x";" has the quoted text as its data.
struct KeywordItem {
  explicit KeywordItem(std::string keyword) : name(std::move(keyword)) {}
  std::string name;
  std::vector<std::string> arguments;
  std::string data;
};

}  // namespace selector
