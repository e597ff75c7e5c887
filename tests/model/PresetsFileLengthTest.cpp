// The presets file goes through the same open as the parameter files: one cut short or
// lengthened is refused as damaged instead of loading a spoiled last page.
#include <QFile>

#include "ModelFixture.h"

using namespace ModelFixture;

namespace {

class PresetsFileLength : public ModelTest {};

TEST_F(PresetsFileLength, APresetsFileThatIsNotWholePagesDoesNotLoad) {
  Loaded(4);
  dx->SetParamValue(30, 5);
  QFile in(presets);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  in.close();
  ASSERT_GE(bytes.size(), 18);
  const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
  ASSERT_GT(pageSize, 0);
  ASSERT_EQ(bytes.size() % pageSize, 0);

  const struct {
    const char* what;
    QByteArray content;
  } cases[] = {{"a byte short", bytes.chopped(1)}, {"a byte over", bytes + QByteArray(1, ' ')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile out(presets);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(c.content), c.content.size());
    out.close();
    recorder.messages.clear();
    host.loaded.clear();
    EXPECT_EQ(dx->InitParamsFromPresetsFile(1), 2);
    ASSERT_EQ(recorder.messages.size(), 1u) << Shown();
    EXPECT_EQ(recorder.messages[0].Buttons, 0);
    EXPECT_TRUE(recorder.messages[0].Title.isNull());
    EXPECT_TRUE(recorder.messages[0].Prompt.contains(presets)) << Shown();
    EXPECT_TRUE(recorder.messages[0].Prompt.contains(QLatin1String("database disk image is malformed"))) << Shown();
    EXPECT_EQ(dx->Model(), 4);
    EXPECT_EQ(dx->ParamValue(30), 5);
    EXPECT_TRUE(host.loaded.empty());
  }
}

}  // namespace
