/*
 * Builds selector trees, adds up their weights and renders them as text for reading. Sequence and
 * group selectors own a list of members and a combine selector owns two sides, all through
 * unique_ptr, so weight() and description() walk the tree by asking each child in turn. Null
 * children are turned away on entry, and the walks rely on that.
 */
#include "collab/core/base/css/selector/css_selector.h"

namespace selector {
namespace {

// Indexed by getKind(), so the order must follow the kind enum and kSign must stay the last entry.
constexpr const char* kKindNames[] = {
    "TypeSelector",      "IDSelector",     "ClassSelector",          "UniversalSelector",
    "AttributeSelector", "PseudoSelector", "SimpleSelectorSequence", "CombineSelector",
    "SelectorGroup",     "SignSelector"};

// Indexed by the rule, from Prefix to NoRule; a value outside that range is described as "no
// relation" instead.
constexpr const char* kRuleWords[] = {"prefix",    "suffix",    "include", "equal",
                                      "substring", "dashmatch", "no rule"};

constexpr const char* kCombineWords[] = {"instance sibling", "normal sibling", "instance inherical",
                                         "normal inherical", "no relation"};

// Gives 0 for an empty list. Members are dereferenced unchecked, which is why appendSelector and
// addSelector drop nulls.
template <typename Members>
int SumOfWeights(const Members& members) {
  int sum = 0;
  for (const auto& member : members) sum += member->weight();
  return sum;
}

}  // namespace

Selector::~Selector() = default;

std::string Selector::description() const {
  const int kind = getKind();
  return kind >= 0 && kind <= kSign ? kKindNames[kind] : "UnknownSelector";
}

std::string TypeSelector::description() const {
  return "TypeSelector: (type name is " + name_ + ")\n";
}

std::string IdSelector::description() const { return "IdSelector (id is " + id_ + ")\n"; }

std::string ClassSelector::description() const {
  return "Class Selector (Class name is \"" + name_ + "\")";
}

std::string AttributeSelector::description() const {
  const char* word = rule_ >= Prefix && rule_ <= NoRule ? kRuleWords[rule_] : "no relation";
  return "AttributeSelector: " + key_ + " " + word + " " + value_;
}

std::string PseudoSelector::description() const {
  std::string text = "PseudoSelector: { pseudo name:" + name_ + "\n";
  // A pseudo selector without a parameter prints its name alone.
  if (parameter_ != nullptr) {
    text += "parament: ";
    switch (parameter_->kind) {
      case Parameter::kString:
      case Parameter::kIdent:
        text += parameter_->text;
        break;
      case Parameter::kNumber:
        text += std::to_string(parameter_->number);
        break;
      case Parameter::kPolynomial:
        // The sign is kept apart from b: a = 2, sign = 1, b = 1 prints "2n+1", and any other sign
        // prints "2n-1".
        text += std::to_string(parameter_->a) + "n" + (parameter_->sign == 1 ? "+" : "-") +
                std::to_string(parameter_->b);
        break;
      default:
        text += "None";
    }
  }
  return text + "}\n";
}

int SequenceSelector::weight() const { return SumOfWeights(members_); }

std::string SequenceSelector::description() const {
  std::string text = "SequenceSelector:[\n";
  for (const auto& member : members_) text += member->description() + "\n";
  return text + "]\n";
}

void SequenceSelector::appendSelector(std::unique_ptr<Selector> member) {
  if (member != nullptr) members_.push_back(std::move(member));
}

int CombineSelector::weight() const {
  // Until Set has stored both sides the selector weighs 0 and describes itself as having no
  // relation.
  if (before_ == nullptr || after_ == nullptr) return 0;
  return before_->weight() + after_->weight();
}

std::string CombineSelector::description() const {
  if (before_ == nullptr || after_ == nullptr) return "CombineSelector: {no relation}";
  return "CombineSelector: {\n(" + before_->description() + ")" + kCombineWords[type_] + "(" +
         after_->description() + ")\n}";
}

// Works all or nothing: if either side is null, the earlier sides and type stay and both arguments
// are destroyed. Otherwise the new sides replace the old ones, and the type is stored with them
// because description() uses it as an index.
void CombineSelector::Set(CombineType type, std::unique_ptr<Selector> left,
                          std::unique_ptr<Selector> right) {
  if (left == nullptr || right == nullptr) return;
  before_ = std::move(left);
  after_ = std::move(right);
  type_ = type;
}

// The four initialisers differ only in the type they store. Each takes ownership of both sides,
// even when Set refuses them.
void CombineSelector::initialInstanceSiblingList(std::unique_ptr<Selector> left,
                                                 std::unique_ptr<Selector> right) {
  Set(InstanceSibling, std::move(left), std::move(right));
}
void CombineSelector::initialNormalSiblingList(std::unique_ptr<Selector> left,
                                               std::unique_ptr<Selector> right) {
  Set(NormalSibling, std::move(left), std::move(right));
}
void CombineSelector::initialInstanceInhericalList(std::unique_ptr<Selector> left,
                                                   std::unique_ptr<Selector> right) {
  Set(InstanceInherical, std::move(left), std::move(right));
}
void CombineSelector::initialNormalInhericalList(std::unique_ptr<Selector> left,
                                                 std::unique_ptr<Selector> right) {
  Set(NormalInherical, std::move(left), std::move(right));
}

// The weight of a group is the sum over its members, not the largest of them.
int GroupSelector::weight() const { return SumOfWeights(members_); }

std::string GroupSelector::description() const {
  std::string text = "Group Selector:[\n";
  for (const auto& member : members_) text += member->description() + ",\n";
  return text + "]\n";
}

// Members keep the order in which they were added, and description() lists them in that order.
void GroupSelector::addSelector(std::unique_ptr<Selector> member) {
  if (member != nullptr) members_.push_back(std::move(member));
}

}  // namespace selector
