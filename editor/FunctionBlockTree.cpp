/*
 * Lists the nodes of the function-block tree for one model: the root first, then each block, with
 * that block's children right after it. BuildTreeView needs this order so that every parent is
 * found before its children. Each node carries its parent's key, its own key, its shown text and
 * its image number. Builder turns the Block tables into nodes and takes a text from the key when
 * none is given, and the Add functions pick and order the blocks for each model from 1 to 4.
 */
#include "editor/FunctionBlockTree.h"

namespace FunctionBlockTree {
namespace {

// Node images, one per block.
enum Image {
  // Images count from 1 through 18 entries, matching ImageList2, which holds image i at position i
  // - 1.
  ImgRoot = 1,
  ImgAnalogInputs,
  ImgAnalogOutputs,
  ImgDigitalInputs,
  ImgRelayOutputs,
  ImgDigitalOutputs,
  ImgFrequencyInputs,
  ImgCalculators,
  ImgCommunications,
  ImgInternalLinks,
  ImgLogicGates,
  ImgPid,
  ImgProcessingOrder,
  ImgReferenceSelects,
  ImgSystem,
  ImgAuxiliary,
  ImgAccelDecel,
  ImgStartStopLogic,
};

// One block: a top-level node and its children (keys; a child text of its own after '|').
struct Block {
  const char* key;
  const char* text;  // nullptr = derived from the key
  int image;
  // A child's key must differ from every other key of its model, since the tree finds each parent
  // by key.
  std::vector<const char*> children;
};

class Builder {
 public:
  explicit Builder(std::vector<FunctionBlockNode>& out) : out_(out) {}
  // The block hangs under the root, and each child hangs under the block with the block's image. A
  // child is split at its first '|': "CommunicationsC|CN6" gives key CommunicationsC and text CN6,
  // while "AnalogInput1" has no bar and takes its text from the key.
  void Add(const Block& b) {
    const QString key = QString::fromLatin1(b.key);
    Node(RootKey, key, b.text ? QString::fromLatin1(b.text) : QString(), b.image);
    for (const char* child : b.children) {
      const QString entry = QString::fromLatin1(child);
      const qsizetype bar = entry.indexOf(QLatin1Char('|'));
      Node(key, bar < 0 ? entry : entry.left(bar), bar < 0 ? QString() : entry.mid(bar + 1),
           b.image);
    }
  }

 private:
  void Node(const QString& parent, const QString& key, const QString& text, int image) {
    // An empty text, from a null block text or a missing bar, is replaced by the key's spaced
    // form.
    out_.push_back({parent, key, text.isEmpty() ? TextFromKey(key) : text, image});
  }
  std::vector<FunctionBlockNode>& out_;
};

// Blocks that several models add unchanged.
const Block kAnalogInputs2{"AnalogInputs", nullptr, ImgAnalogInputs,
                           {"AnalogInput1", "AnalogInput2"}};
const Block kAnalogOutputs3{"AnalogOutputs", nullptr, ImgAnalogOutputs,
                            {"AnalogOutput1", "AnalogOutput2", "AnalogOutput3"}};
const Block kAuxiliary{"Auxiliary", nullptr, ImgAuxiliary, {}};
const Block kCommunications{"Communications", nullptr, ImgCommunications, {}};
const Block kDigitalInputs{"DigitalInputs", nullptr, ImgDigitalInputs,
                           {"DigitalInput1", "DigitalInput2", "DigitalInput3", "DigitalInput4"}};
const Block kDigitalOutputs{"DigitalOutputs", nullptr, ImgDigitalOutputs,
                            {"DigitalOutput1", "DigitalOutput2"}};
const Block kFrequencyInput{"FrequencyInput", nullptr, ImgFrequencyInputs, {}};
const Block kInternalLinks{"InternalLinks", nullptr, ImgInternalLinks, {}};
const Block kSystem{"System", nullptr, ImgSystem, {}};

// The blocks that every model of the base hardware has, from Auxiliary to InternalLinks.
void AddBaseBlocks(Builder& b) {
  for (const Block* block : {&kAuxiliary, &kCommunications, &kDigitalInputs, &kDigitalOutputs,
                             &kFrequencyInput, &kInternalLinks})
    b.Add(*block);
}

void AddHvl(Builder& b) {
  b.Add({"AccelDecel", "Accel/Decel", ImgAccelDecel, {}});
  b.Add(kAnalogInputs2);
  b.Add(kAnalogOutputs3);
  b.Add({"ApplicationCalculators", nullptr, ImgCalculators,
         {"DiameterCalculator", "RollSpeedCalculator", "TensionCalculator",
          "TorqueCalculator"}});
  AddBaseBlocks(b);
  b.Add({"StartStopLogic", nullptr, ImgStartStopLogic, {}});
  b.Add(kSystem);
}

// Models 2 and 3 share one tree; model 3 has a fourth calculator.
void AddPidWndl(Builder& b, bool wndl) {
  b.Add(kAnalogInputs2);
  b.Add(kAnalogOutputs3);
  Block calculators{"ApplicationCalculators", nullptr, ImgCalculators,
                    {"DiameterCalculator", "RollSpeedCalculator", "TensionCalculator"}};
  // The WNDL calculator's text is given because TextFromKey would make "Wndl Calculator".
  if (wndl) calculators.children.push_back("WndlCalculator|WNDL Calculator");
  b.Add(calculators);
  AddBaseBlocks(b);
  b.Add({"LogicGates", nullptr, ImgLogicGates,
         {"LogicGate1", "LogicGate2", "LogicGate3", "LogicGate4"}});
  b.Add({"Pid", "PID Loop", ImgPid, {}});
  b.Add({"ProcessingOrder", nullptr, ImgProcessingOrder, {}});
  b.Add({"ReferenceSelects", nullptr, ImgReferenceSelects,
         {"ReferenceSelect1", "ReferenceSelect2"}});
  b.Add(kSystem);
}

// Model 4 has its own Analog Inputs, Analog Outputs and Communications blocks under the same keys,
// with more children, and no Internal Links block.
void AddTpx(Builder& b) {
  b.Add({"AnalogInputs", nullptr, ImgAnalogInputs,
         {"VoltageInput1", "VoltageInput2", "VoltageInput3", "VoltageInput4", "CurrentInput1",
          "CurrentInput2"}});
  b.Add({"AnalogOutputs", nullptr, ImgAnalogOutputs,
         {"AnalogOutput1", "AnalogOutput2", "AnalogOutput3", "AnalogOutput4"}});
  b.Add(kAuxiliary);
  b.Add({"Communications", nullptr, ImgCommunications,
         {"CommunicationsT|Terminals", "CommunicationsC|CN6"}});
  b.Add(kDigitalInputs);
  b.Add({"RelayOutputs", nullptr, ImgRelayOutputs,
         {"RelayOutput1", "RelayOutput2", "RelayOutput3", "RelayOutput4"}});
  b.Add({"FrequencyInputs", nullptr, ImgFrequencyInputs,
         {"FrequencyInput1", "FrequencyInput2"}});
  b.Add(kSystem);
}

}  // namespace

// A space goes before an upper-case letter that follows a lower-case one, and before a digit that
// follows a letter. "AnalogInput1" gives "Analog Input 1" and "CommunicationsT" gives
// "Communications T", while runs of capitals or of digits stay together.
QString TextFromKey(const QString& key) {
  QString text;
  text.reserve(key.size() + 4);
  for (qsizetype i = 0; i < key.size(); ++i) {
    const QChar c = key.at(i);
    if (i > 0) {
      const QChar prev = key.at(i - 1);
      if ((c.isUpper() && prev.isLower()) || (c.isDigit() && prev.isLetter()))
        text += QLatin1Char(' ');
    }
    text += c;
  }
  return text;
}

std::vector<FunctionBlockNode> Nodes(int16_t model) {
  std::vector<FunctionBlockNode> nodes;
  // The root has an empty parent key, which makes it a top-level item in the tree.
  nodes.push_back({QString(), RootKey, RootText, ImgRoot});
  Builder b(nodes);
  switch (model) {
    case 1: AddHvl(b); break;
    case 2: AddPidWndl(b, false); break;
    case 3: AddPidWndl(b, true); break;
    case 4: AddTpx(b); break;
    default: break;
  }
  return nodes;
}

}  // namespace FunctionBlockTree
