// The Group of every parameter is a key of its model's function-block tree, so that each
// node of the tree lists parameters and no parameter is reachable from the root alone.
// The trees are the parameters window's fixed tables; the matching is the window's filter:
// a node without children lists the Group equal to its key, a node with children every Group
// found (ignoring case) within its children's keys, each followed by a comma.
#include "tests/presets/PresetsTables.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct Block {
  QString Key;
  QStringList Children;
};

QStringList Numbered(const char* stem, int count) {
  QStringList keys;
  for (int i = 1; i <= count; ++i) keys << QString::fromLatin1(stem) + QString::number(i);
  return keys;
}

std::vector<Block> BaseTree(bool pid, bool wndl) {
  QStringList calculators = {"DiameterCalculator", "RollSpeedCalculator", "TensionCalculator"};
  if (!pid) calculators << "TorqueCalculator";
  if (wndl) calculators << "WndlCalculator";
  std::vector<Block> tree = {
      {"AnalogInputs", Numbered("AnalogInput", 2)},
      {"AnalogOutputs", Numbered("AnalogOutput", 3)},
      {"ApplicationCalculators", calculators},
      {"Auxiliary", {}},
      {"Communications", {}},
      {"DigitalInputs", Numbered("DigitalInput", 4)},
      {"DigitalOutputs", Numbered("DigitalOutput", 2)},
      {"FrequencyInput", {}},
      {"InternalLinks", {}},
      {"System", {}},
  };
  if (pid) {
    tree.push_back({"LogicGates", Numbered("LogicGate", 4)});
    tree.push_back({"Pid", {}});
    tree.push_back({"ProcessingOrder", {}});
    tree.push_back({"ReferenceSelects", Numbered("ReferenceSelect", 2)});
  } else {
    tree.push_back({"AccelDecel", {}});
    tree.push_back({"StartStopLogic", {}});
  }
  return tree;
}

std::vector<Block> Tree(int model) {
  switch (model) {
    case 1: return BaseTree(false, false);
    case 2: return BaseTree(true, false);
    case 3: return BaseTree(true, true);
    case 4:
      return {
          {"AnalogInputs", Numbered("VoltageInput", 4) + Numbered("CurrentInput", 2)},
          {"AnalogOutputs", Numbered("AnalogOutput", 4)},
          {"Auxiliary", {}},
          {"Communications", {"CommunicationsT", "CommunicationsC"}},
          {"DigitalInputs", Numbered("DigitalInput", 4)},
          {"RelayOutputs", Numbered("RelayOutput", 4)},
          {"FrequencyInputs", Numbered("FrequencyInput", 2)},
          {"System", {}},
      };
  }
  return {};
}

// Every node of the tree but the root, as (key, children) with leaves as childless nodes.
std::vector<Block> Nodes(int model) {
  std::vector<Block> nodes;
  for (const Block& b : Tree(model)) {
    nodes.push_back(b);
    for (const QString& child : b.Children) nodes.push_back({child, {}});
  }
  return nodes;
}

bool Lists(const Block& node, const QString& group) {
  if (node.Children.isEmpty()) return group == node.Key;
  const QString keyList = node.Children.join(QLatin1Char(',')) + QLatin1Char(',');
  return keyList.contains(group, Qt::CaseInsensitive);
}

class PresetsGroups : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(Built().Error.isEmpty()) << Built().Error.toStdString(); }
};

TEST_P(PresetsGroups, EveryNodeOfTheTreeListsParameters) {
  const ModelPresets& m = Built().Model(GetParam());
  for (const Block& node : Nodes(GetParam())) {
    int listed = 0;
    for (const PresetRow& r : m.Rows) listed += Lists(node, r.Group) ? 1 : 0;
    EXPECT_GT(listed, 0) << "node " << node.Key.toStdString() << " lists nothing";
  }
}

TEST_P(PresetsGroups, EveryParameterIsListedBelowTheRoot) {
  const ModelPresets& m = Built().Model(GetParam());
  const std::vector<Block> nodes = Nodes(GetParam());
  for (const PresetRow& r : m.Rows) {
    // An empty Group would show under every node with children.
    EXPECT_FALSE(r.Group.isEmpty()) << "tag " << r.Tag;
    bool listed = false;
    for (const Block& node : nodes) listed = listed || Lists(node, r.Group);
    EXPECT_TRUE(listed) << "tag " << r.Tag << " group " << r.Group.toStdString()
                        << " is no node of the tree";
  }
}

INSTANTIATE_TEST_SUITE_P(Models, PresetsGroups, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Model" + std::to_string(info.param);
                         });

}  // namespace
