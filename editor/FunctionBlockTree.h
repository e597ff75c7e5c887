#pragma once
// The fixed tree of function blocks of each controller model. A node's key is the Group
// text that the presets give the parameters of that block; the parameters window lists a
// parameter under a node by matching its Group against the node's key (or its children's).
// Nothing here comes from the presets file, and nothing here needs a display.
#include <QString>

#include <cstdint>
#include <vector>

struct FunctionBlockNode {
  QString Parent;  // key of the parent node; empty for the root
  QString Key;     // unique in the tree
  QString Text;    // what the tree shows
  int Image = 1;   // 1..18, an index into the window's node images
};

namespace FunctionBlockTree {

inline const QString RootKey = QStringLiteral("Root");
inline const QString RootText = QStringLiteral("Dravix");

// The nodes of a model in the order they are added: the root first, then each top-level
// block directly followed by its own children. A model outside 1..4 gives the root alone.
std::vector<FunctionBlockNode> Nodes(int16_t model);

// A key's shown text: a space before every capital that follows a lower-case letter and
// before a digit that follows a letter ("AnalogInput1" -> "Analog Input 1").
QString TextFromKey(const QString& key);

}  // namespace FunctionBlockTree
