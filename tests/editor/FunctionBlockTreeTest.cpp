// The function-block trees of the four models, as the window builds them.
#include <QFile>
#include <QImage>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <set>

#include "EditorFixture.h"
#include "editor/FunctionBlockTree.h"
#include "editor/NodeImages.h"
#include "tests/support/TestPaths.h"

namespace {

// One expected shape per model: the model number given to FunctionBlockTree::Nodes, the node count
// with the root included, and the root's direct children in the order the tree must list them.
struct TreeCase {
  int16_t model;
  int nodes;  // root included
  std::vector<QString> topLevel;
};

// Model 4 spells two of its blocks RelayOutputs and FrequencyInputs, so kImages below needs an
// entry for each spelling, and FrequencyInput and FrequencyInputs share image 7.
const std::vector<TreeCase> kTrees = {
    {1, 28,
     {"AccelDecel", "AnalogInputs", "AnalogOutputs", "ApplicationCalculators", "Auxiliary",
      "Communications", "DigitalInputs", "DigitalOutputs", "FrequencyInput", "InternalLinks",
      "StartStopLogic", "System"}},
    {2, 35,
     {"AnalogInputs", "AnalogOutputs", "ApplicationCalculators", "Auxiliary", "Communications",
      "DigitalInputs", "DigitalOutputs", "FrequencyInput", "InternalLinks", "LogicGates", "Pid",
      "ProcessingOrder", "ReferenceSelects", "System"}},
    {3, 36,
     {"AnalogInputs", "AnalogOutputs", "ApplicationCalculators", "Auxiliary", "Communications",
      "DigitalInputs", "DigitalOutputs", "FrequencyInput", "InternalLinks", "LogicGates", "Pid",
      "ProcessingOrder", "ReferenceSelects", "System"}},
    {4, 31,
     {"AnalogInputs", "AnalogOutputs", "Auxiliary", "Communications", "DigitalInputs",
      "RelayOutputs", "FrequencyInputs", "System"}},
};

// The image of every block, whichever model has it.
const std::map<QString, int> kImages = {
    {"Root", 1},           {"AnalogInputs", 2},     {"AnalogOutputs", 3},
    {"DigitalInputs", 4},  {"RelayOutputs", 5},     {"DigitalOutputs", 6},
    {"FrequencyInput", 7}, {"FrequencyInputs", 7},  {"ApplicationCalculators", 8},
    {"Communications", 9}, {"InternalLinks", 10},   {"LogicGates", 11},
    {"Pid", 12},           {"ProcessingOrder", 13}, {"ReferenceSelects", 14},
    {"System", 15},        {"Auxiliary", 16},       {"AccelDecel", 17},
    {"StartStopLogic", 18}};

// Collects the keys of the nodes whose Parent equals the given key, in list order, because the
// tests compare against ordered vectors. A key that is no node's parent gives an empty vector.
std::vector<QString> Keys(const std::vector<FunctionBlockNode>& nodes, const QString& parent) {
  std::vector<QString> keys;
  for (const auto& n : nodes)
    if (n.Parent == parent) keys.push_back(n.Key);
  return keys;
}

}  // namespace

TEST(FunctionBlockTree, EachModelHasItsBlocksInOrderWithChildrenRightAfterTheirParent) {
  for (const TreeCase& c : kTrees) {
    SCOPED_TRACE(c.model);
    const auto nodes = FunctionBlockTree::Nodes(c.model);
    // ASSERT so that a wrong count ends this case before the indexed reads below.
    ASSERT_EQ(int(nodes.size()), c.nodes);
    EXPECT_EQ(nodes[0].Key, "Root");
    EXPECT_EQ(nodes[0].Text, "Dravix");
    EXPECT_EQ(Keys(nodes, "Root"), c.topLevel);
    // Every node's children stand one after another directly behind it.
    for (size_t i = 1; i < nodes.size(); ++i) {
      // A top-level block may follow the last child of the block before it. For example,
      // AnalogOutputs comes after the children of AnalogInputs, so top-level nodes are skipped.
      // The first child of AnalogOutputs then finds its parent directly before it.
      if (nodes[i].Parent == "Root") continue;
      EXPECT_TRUE(nodes[i - 1].Key == nodes[i].Parent || nodes[i - 1].Parent == nodes[i].Parent)
          << nodes[i].Key.toStdString();
    }
    // Each node takes its block's image.
    std::map<QString, int> imageOf;
    for (const auto& n : nodes) {
      // The root has an empty Parent, and it and every top-level block look up their own key. A
      // child looks up its parent's key, so a node under DigitalInputs expects image 4. A node one
      // level deeper would look up a child key, find none in kImages and fail the ASSERT.
      const QString block = n.Parent.isEmpty() || n.Parent == "Root" ? n.Key : n.Parent;
      ASSERT_TRUE(kImages.count(block)) << block.toStdString();
      EXPECT_EQ(n.Image, kImages.at(block)) << n.Key.toStdString();
    }
  }
}

TEST(FunctionBlockTree, ChildrenAndOwnTexts) {
  const auto hvl = FunctionBlockTree::Nodes(1);
  EXPECT_EQ(Keys(hvl, "ApplicationCalculators"),
            (std::vector<QString>{"DiameterCalculator", "RollSpeedCalculator",
                                  "TensionCalculator", "TorqueCalculator"}));
  EXPECT_EQ(Keys(hvl, "DigitalInputs").size(), 4u);
  // Model 1's Communications block has no children, while model 4's has two (checked below).
  EXPECT_TRUE(Keys(hvl, "Communications").empty());

  // Model 3 is model 2 with a fourth calculator last under the calculators.
  auto pid = FunctionBlockTree::Nodes(2);
  auto wndl = FunctionBlockTree::Nodes(3);
  const auto calc = Keys(wndl, "ApplicationCalculators");
  ASSERT_FALSE(calc.empty());
  EXPECT_EQ(calc.back(), "WndlCalculator");
  // Removing the one extra node from model 3 must leave exactly model 2's key sequence. This shows
  // the calculator is the only difference between the two trees.
  std::erase_if(wndl, [](const FunctionBlockNode& n) { return n.Key == "WndlCalculator"; });
  ASSERT_EQ(pid.size(), wndl.size());
  for (size_t i = 0; i < pid.size(); ++i) EXPECT_EQ(pid[i].Key, wndl[i].Key);

  const auto tpx = FunctionBlockTree::Nodes(4);
  EXPECT_EQ(Keys(tpx, "AnalogInputs"),
            (std::vector<QString>{"VoltageInput1", "VoltageInput2", "VoltageInput3",
                                  "VoltageInput4", "CurrentInput1", "CurrentInput2"}));
  EXPECT_EQ(Keys(tpx, "Communications"),
            (std::vector<QString>{"CommunicationsT", "CommunicationsC"}));
  EXPECT_EQ(Keys(tpx, "FrequencyInputs"),
            (std::vector<QString>{"FrequencyInput1", "FrequencyInput2"}));

  std::map<QString, QString> texts;
  // A key found in several models keeps the text of the highest-numbered model that has it, so a
  // shared key is checked against that model only.
  for (int16_t m = 1; m <= 4; ++m)
    for (const auto& n : FunctionBlockTree::Nodes(m)) texts[n.Key] = n.Text;
  const std::map<QString, QString> expected = {
      {"AccelDecel", "Accel/Decel"},         {"Pid", "PID Loop"},
      {"WndlCalculator", "WNDL Calculator"}, {"CommunicationsT", "Terminals"},
      {"CommunicationsC", "CN6"},            {"AnalogInput1", "Analog Input 1"},
      {"RollSpeedCalculator", "Roll Speed Calculator"},
      {"System", "System"},                  {"FrequencyInput2", "Frequency Input 2"}};
  // operator[] inserts an empty text for a key that no model produced, so such a key fails the
  // comparison instead of throwing.
  for (const auto& [key, text] : expected) EXPECT_EQ(texts[key], text) << key.toStdString();
}

TEST(FunctionBlockTree, ModelOutsideOneToFourGivesTheRootAlone) {
  // Zero, one past the last model and a negative number all fall outside 1..4.
  for (int16_t model : {0, 5, -1}) {
    const auto nodes = FunctionBlockTree::Nodes(model);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].Key, "Root");
  }
}

TEST(NodeImages, EighteenDistinctImagesWithTheMaskColourTransparent) {
  std::set<QByteArray> seen;
  for (int i = 1; i <= NodeImages::Count; ++i) {
    const QPixmap pix = NodeImages::Image(i);
    ASSERT_FALSE(pix.isNull()) << i;
    EXPECT_EQ(pix.size(), QSize(16, 16));
    // ARGB32 gives every image the same pixel format, so alpha can be read per pixel and the raw
    // bytes can be compared across images.
    const QImage img = pix.toImage().convertToFormat(QImage::Format_ARGB32);
    int transparent = 0, opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QRgb px = img.pixel(x, y);
        if (qAlpha(px) == 0)
          ++transparent;
        else {
          ++opaque;
          // Masking off the alpha leaves the RGB part. An opaque pixel still in the mask colour
          // means that colour was not made transparent.
          EXPECT_NE(px & 0xFFFFFF, 0xC0C0C0u) << "image " << i << " shows its mask colour";
        }
      }
    EXPECT_GT(transparent, 0) << i;
    // More than 10 of the 256 pixels must be opaque, so a nearly blank image fails.
    EXPECT_GT(opaque, 10) << i;
    // The raw pixel bytes serve as each image's identity, so a set as large as Count proves that
    // no two images are identical.
    seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
  }
  EXPECT_EQ(seen.size(), size_t(NodeImages::Count));
  // The indices just outside 1..Count give null pixmaps rather than a wrapped or clamped image.
  EXPECT_TRUE(NodeImages::Image(0).isNull());
  EXPECT_TRUE(NodeImages::Image(19).isNull());
}

// ---- The tree in the window ---------------------------------------------------------------

TEST_F(EditorTest, WindowTreeHoldsTheModelsNodesWithOnlyTheRootExpandedAndSelected) {
  Load(4, 30);
  QTreeWidget* tree = form_->TreeView1;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  EXPECT_EQ(root->text(0), "Dravix");
  EXPECT_TRUE(root->isExpanded());
  EXPECT_EQ(tree->currentItem(), root);
  EXPECT_TRUE(tree->rootIsDecorated());
  int count = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    ++count;
    if (*it != root) {
      EXPECT_FALSE((*it)->isExpanded());
    }
    EXPECT_FALSE((*it)->icon(0).isNull());
  }
  // 31 matches model 4's node count in kTrees, so the window shows every node once, root included.
  EXPECT_EQ(count, 31);
  // In model 4's top-level order, Communications is the fourth child. The item keeps the block key
  // under Qt::UserRole and shows the node text in column 0.
  QTreeWidgetItem* comms = root->child(3);
  EXPECT_EQ(comms->data(0, Qt::UserRole).toString(), "Communications");
  ASSERT_EQ(comms->childCount(), 2);
  EXPECT_EQ(comms->child(0)->text(0), "Terminals");
  EXPECT_EQ(comms->child(1)->text(0), "CN6");
}

TEST_F(EditorTest, NewModelSelectsTheRootAgainAndModelZeroLeavesTheRootAlone) {
  Load(2, 20);
  // A node deep in model 2 is selected, so the rebuild below must move the selection back to the
  // root.
  ClickTreeNode("LogicGate3");
  ASSERT_EQ(form_->TreeView1->currentItem()->text(0), "Logic Gate 3");

  // The window was built for no model at all: the root alone.
  form_->BuildTreeView(0);
  EXPECT_EQ(form_->TreeView1->topLevelItemCount(), 1);
  EXPECT_EQ(form_->TreeView1->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(form_->TreeView1->currentItem(), form_->TreeView1->topLevelItem(0));

  // Another model loaded while the window is open (the program's model host then calls
  // NewModelDefined).
  form_->BuildTreeView(2);
  ClickTreeNode("Auxiliary");
  ASSERT_TRUE(QFile::remove(presets_));
  WritePresets(presets_, 1, 25, {});
  ASSERT_EQ(dx_->InitParamsFromPresetsFile(1), 0);
  // The presets on disk now describe model 1. NewModelDefined must rebuild the tree from the newly
  // loaded model and drop the Auxiliary selection.
  form_->NewModelDefined();
  EXPECT_EQ(form_->TreeView1->currentItem(), form_->TreeView1->topLevelItem(0));
  // 12 is the number of model 1's top-level blocks in kTrees.
  EXPECT_EQ(form_->TreeView1->topLevelItem(0)->childCount(), 12);
  EXPECT_EQ(ListedTags().size(), 25u);
  EXPECT_EQ(form_->windowTitle(), "Dravix DX5200-HVL Parameters");
}

TEST_F(EditorTest, EveryNodeOfEveryModelListsParametersOfTheShippedPresets) {
  for (int16_t model = 1; model <= 4; ++model) {
    SCOPED_TRACE(model);
    // Each model is loaded from the shipped presets. Every node, the root included, must then list
    // at least one parameter.
    LoadPresetsFile(TestPaths::PresetsFile(), model, nullptr);
    for (const FunctionBlockNode& node : FunctionBlockTree::Nodes(model)) {
      ClickTreeNode(node.Key);
      EXPECT_FALSE(ListedTags().empty()) << node.Key.toStdString() << " lists nothing";
    }
    // Neither loading nor clicking through every node may raise a message box.
    EXPECT_TRUE(messages_.empty());
  }
}
