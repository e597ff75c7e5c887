// Parameter files on real SQLite files: save, open, the refusals, and what a failed save or
// open leaves behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ModelFixture.h"
#include "tests/support/WorkingFolder.h"

using namespace ModelFixture;

namespace {

class ParameterFileTest : public ModelTest {
 public:
  // A file of `model` with `count` values (count row = count) and value 1000+tag.
  QString WriteFile(const QString& name, int16_t model, int rows, int count,
                    const QString& notes = QStringLiteral("n"), bool withProperties = true) {
    const QString path = PathOf(name);
    QFile::remove(path);
    auto db = Database::Create(path);
    db->BeginTrans();
    db->CreateTable({QStringLiteral("Settings"),
                     {{QStringLiteral("Tag"), FieldType::Integer16, 0},
                      {QStringLiteral("Name"), FieldType::Text, 40},
                      {QStringLiteral("Value"), FieldType::Integer32, 0}}});
    auto rs = db->OpenTable(QStringLiteral("Settings"));
    const int countTag = ClassDravix::TotalParametersOf(model);
    for (int t = 0; t < rows; ++t) {
      rs->AddNew();
      rs->SetValue(QStringLiteral("Tag"), t);
      rs->SetValue(QStringLiteral("Name"), QStringLiteral("F%1").arg(t));
      rs->SetValue(QStringLiteral("Value"), t == 4 ? model : t == countTag ? count : 1000 + t);
      rs->Update();
    }
    if (withProperties) {
      db->CreateTable({QStringLiteral("Properties"),
                       {{QStringLiteral("Notes"), FieldType::Memo, 0},
                        {QStringLiteral("SWVersion"), FieldType::Text, 0},
                        {QStringLiteral("UserUnits"), FieldType::Text, 0}}});
      auto p = db->OpenTable(QStringLiteral("Properties"));
      p->AddNew();
      p->SetValue(QStringLiteral("Notes"), notes);
      p->SetValue(QStringLiteral("SWVersion"), QStringLiteral("1.0.0"));
      p->SetValue(QStringLiteral("UserUnits"), QStringLiteral(" ft"));
      p->Update();
    }
    db->CommitTrans();
    return path;
  }

  // A file whose "Value" column takes any cell (a Null, a text), filled by fill, with a
  // Properties row.
  QString WithSettings(const QString& name, const std::function<void(Recordset&)>& fill,
                       bool valueColumn = true) {
    const QString path = PathOf(name);
    auto db = Database::Create(path);
    db->BeginTrans();
    TableDef def{QStringLiteral("Settings"), {{QStringLiteral("Tag"), FieldType::Integer16, 0}}};
    def.Fields.push_back({valueColumn ? QStringLiteral("Value") : QStringLiteral("Val"), FieldType::Memo, 0});
    db->CreateTable(def);
    auto rs = db->OpenTable(QStringLiteral("Settings"));
    fill(*rs);
    db->CreateTable({QStringLiteral("Properties"),
                     {{QStringLiteral("Notes"), FieldType::Memo, 0}, {QStringLiteral("UserUnits"), FieldType::Memo, 0}}});
    auto p = db->OpenTable(QStringLiteral("Properties"));
    p->AddNew();
    p->SetValue(QStringLiteral("Notes"), QStringLiteral("x"));
    p->SetValue(QStringLiteral("UserUnits"), QStringLiteral("x"));
    p->Update();
    db->CommitTrans();
    return path;
  }
  // Fills the "Value" column with values, one row each.
  static std::function<void(Recordset&)> Rows(std::vector<QVariant> values) {
    return [values](Recordset& rs) {
      for (const QVariant& v : values) {
        rs.AddNew();
        rs.SetValue(QStringLiteral("Value"), v);
        rs.Update();
      }
    };
  }

  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString WriteBytes(const QString& name, const QByteArray& content) const {
    const QString path = PathOf(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
    return path;
  }

  // The page size from a database file's header (bytes 16 and 17, big-endian).
  static int PageSize(const QByteArray& bytes) {
    return bytes.size() < 18 ? 0 : (uchar(bytes[16]) << 8) | uchar(bytes[17]);
  }

  QStringList LeftoversBeside(const QString& path) const {
    const QFileInfo info(path);
    return QDir(info.absolutePath())
        .entryList(QStringList{QStringLiteral(".") + info.fileName() + QStringLiteral("*")},
                   QDir::Files | QDir::Hidden);
  }
};

TEST_F(ParameterFileTest, SaveThenOpenBringsBackValuesNotesAndUserUnits) {
  Loaded(2);
  dx->SetParamValue(20, -1234);
  dx->SetParamValue(29, 70000);
  dx->SetFileNotes(QStringLiteral("Line one\r\nLine two"));
  dx->DefineUserUnits(QStringLiteral(" bbl"));
  const QString path = PathOf(QStringLiteral("set.dx"));
  ASSERT_EQ(dx->SaveFile(path), 0);
  EXPECT_FALSE(dx->FileChangesNeedSaving());
  EXPECT_TRUE(LeftoversBeside(path).isEmpty()) << LeftoversBeside(path).join(QLatin1Char(' ')).toStdString();

  ClassDravix other(presets, &host);
  ASSERT_EQ(other.OpenFile(path), 0) << Shown();
  EXPECT_EQ(other.Model(), 2);
  for (int16_t t = 0; t < dx->ParamCount(); ++t) EXPECT_EQ(other.ParamValue(t), dx->ParamValue(t)) << t;
  EXPECT_EQ(other.FileNotes(), QStringLiteral("Line one\r\nLine two"));
  EXPECT_EQ(other.ParamLookUp(10, 0), QStringLiteral(" bbl"));
  EXPECT_FALSE(other.FileChangesNeedSaving());
  EXPECT_FALSE(other.DXChangesNeedSaving());

  // The file's own layout: Settings rows in tag order with names, Properties with version.
  auto db = Database::Open(path, true);
  auto rs = db->OpenSnapshot(QStringLiteral("Settings"));
  EXPECT_EQ(rs->RecordCount(), 30);
  rs->SetAbsolutePosition(20);
  EXPECT_EQ(rs->Value(QStringLiteral("Tag")).toInt(), 20);
  EXPECT_EQ(rs->Value(QStringLiteral("Name")).toString(), QStringLiteral("P20"));
  auto props = db->OpenSnapshot(QStringLiteral("Properties"));
  props->MoveFirst();
  EXPECT_EQ(props->Value(QStringLiteral("SWVersion")).toString(), ClassDravix::SoftwareVersion());
  EXPECT_EQ(db->TableDefinition(QStringLiteral("Settings")).Fields[1].Size, 40);
}

TEST_F(ParameterFileTest, EmptyNotesAreSavedAsOneSpace) {
  Loaded(1);
  const QString path = PathOf(QStringLiteral("blank.dx"));
  ASSERT_EQ(dx->SaveFile(path), 0);
  EXPECT_EQ(dx->FileNotes(), QStringLiteral(" "));
  dx->SetFileNotes(QString());
  ASSERT_EQ(dx->OpenFile(path), 0);
  EXPECT_EQ(dx->FileNotes(), QStringLiteral(" "));
}

TEST_F(ParameterFileTest, ValueCountAgainstTheModelsTagCount) {
  Make();
  const struct {
    const char* name;
    int16_t model;
    int rows, count;
    int16_t result;
    int loaded;  // tags that take the file's value
  } cases[] = {
      {"more.dx", 1, 35, 35, 1, 30},      // more values than tags: the first 30, result 1
      {"fewer.dx", 1, 20, 20, 0, 20},     // fewer: the rest keep the presets
      {"claims.dx", 1, 30, 500, 1, 30},   // a count beyond the rows, yet rows for every tag
      {"tpx.dx", 4, 40, 40, 0, 40},       // model 4 counts at row 18
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = WriteFile(QString::fromLatin1(c.name), c.model, c.rows, c.count);
    ClassDravix model(presets, &host);
    EXPECT_EQ(model.OpenFile(path), c.result) << Shown();
    EXPECT_EQ(model.Model(), c.model);
    for (int16_t t = 20; t < model.ParamCount(); ++t) {
      const bool fromFile = t < c.loaded;
      EXPECT_EQ(model.ParamValue(t), fromFile ? 1000 + t : t) << "tag " << t;
    }
  }
}

// Rows beyond the model's tags are never read: whatever they hold, the file's first
// ParamCount values load and the result is 1.
TEST_F(ParameterFileTest, SurplusRowsBeyondTheModelsTagsAreNotRead) {
  Make();
  std::vector<QVariant> values(35);
  for (int t = 0; t < 35; ++t) values[size_t(t)] = t == 4 ? 2 : t == 12 ? 35 : 1000 + t;
  const struct {
    const char* what;
    int row;
    QVariant cell;
  } cases[] = {
      {"Null", 30, QVariant()},
      {"text", 32, QStringLiteral("abc")},
      {"beyond 32 bits", 34, QStringLiteral("9999999999")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.messages.clear();
    auto spoiled = values;
    spoiled[size_t(c.row)] = c.cell;
    const QString path = WithSettings(QStringLiteral("surplus-%1.dx").arg(c.row), Rows(spoiled));
    ClassDravix model(presets, &host);
    EXPECT_EQ(model.OpenFile(path), 1) << Shown();
    EXPECT_TRUE(recorder.messages.empty()) << Shown();
    ASSERT_EQ(model.Model(), 2);
    ASSERT_EQ(model.ParamCount(), 30);
    for (int16_t t = 20; t < 30; ++t) EXPECT_EQ(model.ParamValue(t), 1000 + t) << "tag " << t;
    EXPECT_EQ(model.FileNotes(), QStringLiteral("x"));
  }
}

TEST_F(ParameterFileTest, OfflineAFileOfAnotherModelLoadsThatModel) {
  Loaded(1);
  const QString path = WriteFile(QStringLiteral("pid.dx"), 2, 30, 30);
  EXPECT_EQ(dx->OpenFile(path), 0);
  EXPECT_EQ(dx->Model(), 2);
  EXPECT_EQ(dx->ParamValue(25), 1025);
  EXPECT_EQ(dx->FileNotes(), QStringLiteral("n"));
  EXPECT_EQ(host.loaded.back(), 2);
  EXPECT_EQ(host.writeFirstCalls, 0);
  EXPECT_FALSE(dx->WriteAllPending());
}

TEST_F(ParameterFileTest, UndefinedModelChangesNothing) {
  Loaded(3);
  dx->SetParamValue(22, 5);
  const QString path = WriteFile(QStringLiteral("seven.dx"), 7, 30, 30);
  EXPECT_EQ(dx->OpenFile(path), 2);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].Prompt, QStringLiteral("Undefined Model"));
  EXPECT_EQ(recorder.messages[0].Buttons, 48);
  EXPECT_EQ(recorder.messages[0].Title, Global::AppTitle());
  EXPECT_EQ(dx->Model(), 3);
  EXPECT_EQ(dx->ParamValue(22), 5);
  // The model is judged before the rest of the file is read.
  recorder.messages.clear();
  const QString bare = WriteFile(QStringLiteral("seven-bare.dx"), 7, 30, 30, QStringLiteral("n"), false);
  EXPECT_EQ(dx->OpenFile(bare), 2);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].Prompt, QStringLiteral("Undefined Model"));
}

// A file whose model has no presets table (0 or negative) must not pour its values into the
// table of the model that is loaded.
TEST_F(ParameterFileTest, AModelThatDoesNotLoadLeavesTheCurrentOneUntouched) {
  for (int16_t fileModel : {int16_t(0), int16_t(-2)}) {
    SCOPED_TRACE(fileModel);
    Loaded(1);
    dx->SetParamValue(20, 77);
    dx->SetFileNotes(QStringLiteral("mine"));
    recorder.messages.clear();
    const QString path = WriteFile(QStringLiteral("zero.dx"), fileModel, 30, 30);
    EXPECT_EQ(dx->OpenFile(path), 4);
    EXPECT_EQ(recorder.messages.size(), 1u) << Shown();
    EXPECT_EQ(dx->Model(), 1);
    EXPECT_EQ(dx->ParamCount(), 30);
    EXPECT_EQ(dx->ParamValue(20), 77);
    EXPECT_EQ(dx->ParamValue(25), 25);
    EXPECT_EQ(dx->FileNotes(), QStringLiteral("mine"));
    EXPECT_EQ(host.loaded, std::vector<int16_t>{1});
    host.loaded.clear();
  }
}

// Damaged or foreign files: one clear message, result 4, and the loaded model intact.
TEST_F(ParameterFileTest, BadFilesAreRefusedWithAMessageAndLoseNothing) {
  Loaded(2);
  dx->SetParamValue(21, 4321);
  dx->SetFileNotes(QStringLiteral("mine"));
  const QString good = WriteFile(QStringLiteral("good.dx"), 2, 30, 30);
  const QByteArray bytes = Bytes(good);
  ASSERT_FALSE(bytes.isEmpty());
  auto raw = [&](const char* name, const QByteArray& content) {
    return WriteBytes(QString::fromLatin1(name), content);
  };
  auto withSettings = [&](const char* name, const std::function<void(Recordset&)>& fill,
                          bool valueColumn = true) {
    return WithSettings(QString::fromLatin1(name), fill, valueColumn);
  };
  const auto rows = &ParameterFileTest::Rows;
  std::vector<QVariant> okRows(30);
  for (int t = 0; t < 30; ++t) okRows[size_t(t)] = t == 4 ? 2 : t == 12 ? 30 : t;
  auto spoiled = [&](int tag, const QVariant& v) {
    auto copy = okRows;
    copy[size_t(tag)] = v;
    return rows(copy);
  };

  const struct {
    const char* what;
    QString path;
    const char* mentions;
  } cases[] = {
      {"missing", PathOf(QStringLiteral("absent.dx")), "absent.dx"},
      {"not a database", raw("text.dx", "Tag,Name,Value\n0,Model,2\n"), "text.dx"},
      {"truncated", raw("cut.dx", bytes.left(bytes.size() / 2)), "cut.dx"},
      {"no Properties", WriteFile(QStringLiteral("noprops.dx"), 2, 30, 30, QStringLiteral("n"), false), "Properties"},
      {"no Value column", withSettings("nocol.dx", [](Recordset& rs) {
         for (int t = 0; t < 30; ++t) {
           rs.AddNew();
           rs.SetValue(QStringLiteral("Tag"), t);
           rs.Update();
         }
       }, false), "Value"},
      {"Null value", withSettings("null.dx", spoiled(20, QVariant())), "Null"},
      {"value beyond 32 bits", withSettings("big.dx", spoiled(21, QStringLiteral("9999999999"))), "Overflow"},
      {"text value", withSettings("text-value.dx", spoiled(22, QStringLiteral("abc"))), "Type mismatch"},
      {"model beyond 16 bits", withSettings("model.dx", spoiled(4, 70000)), "Overflow"},
      {"no count row", withSettings("short.dx", rows({0, 0, 0, 0, 2})), "Settings"},
      {"fewer rows than values", withSettings("few.dx", [&](Recordset& rs) {
         rows({0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 25})(rs);
       }), "fewer than its value count"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.messages.clear();
    host.loaded.clear();
    EXPECT_EQ(dx->OpenFile(c.path), 4);
    ASSERT_EQ(recorder.messages.size(), 1u) << Shown();
    EXPECT_EQ(recorder.messages[0].Buttons, 0);
    EXPECT_TRUE(recorder.messages[0].Prompt.contains(QLatin1String(c.mentions))) << Shown();
    EXPECT_EQ(dx->Model(), 2);
    EXPECT_EQ(dx->ParamValue(21), 4321);
    EXPECT_EQ(dx->FileNotes(), QStringLiteral("mine"));
    EXPECT_TRUE(host.loaded.empty());
  }
}

// Damage anywhere in a saved file: the open either reads a consistent file or refuses it
// with the model intact; it never crashes or half-loads.
TEST_F(ParameterFileTest, DamageAnywhereInTheFileIsReadWhollyOrRefused) {
  Loaded(2);
  dx->SetParamValue(21, 4321);
  const QString saved = PathOf(QStringLiteral("whole.dx"));
  ASSERT_EQ(dx->SaveFile(saved), 0);
  const QByteArray bytes = Bytes(saved);
  ASSERT_FALSE(bytes.isEmpty());
  dx->SetParamValue(21, 1234);
  for (qsizetype at = 0; at < bytes.size(); at += 211) {
    SCOPED_TRACE(at);
    QByteArray copy = bytes;
    copy[at] = char(copy[at] ^ 0x5A);
    const QString damaged = WriteBytes(QStringLiteral("damaged.dx"), copy);
    recorder.messages.clear();
    const int16_t result = dx->OpenFile(damaged);
    if (result <= 1) {
      // A flip inside a stored number reads as another number: the file is consistent.
      ASSERT_EQ(dx->InitParamsFromPresetsFile(2), 0);
      dx->SetParamValue(21, 1234);
    } else {
      EXPECT_EQ(recorder.messages.size(), 1u);
      EXPECT_EQ(dx->ParamValue(21), 1234);
      EXPECT_EQ(dx->Model(), 2);
    }
  }
}

// A file named "file:..." in the working folder is that file: the database engine would
// take the name as a URI for the file after the colon, which may be another parameter file.
TEST_F(ParameterFileTest, ARelativeNameBeginningWithFileOpensThatFile) {
  Loaded(3);
  WriteFile(QStringLiteral("file:decoy.dx"), 1, 30, 30, QStringLiteral("the colon file"));
  WriteFile(QStringLiteral("decoy.dx"), 2, 30, 30, QStringLiteral("the decoy"));
  WorkingFolder here(dir.path());
  const struct {
    const char* what;
    bool twin;  // decoy.dx present
  } cases[] = {{"beside its twin", true}, {"alone", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.twin) {
      ASSERT_TRUE(QFile::remove(PathOf(QStringLiteral("decoy.dx"))));
    }
    recorder.messages.clear();
    ClassDravix model(presets, &host);
    EXPECT_EQ(model.OpenFile(QStringLiteral("file:decoy.dx")), 0) << Shown();
    EXPECT_EQ(model.Model(), 1);
    EXPECT_EQ(model.FileNotes(), QStringLiteral("the colon file"));
    EXPECT_TRUE(recorder.messages.empty()) << Shown();
  }

  // Saving under such a name writes that file, which then opens back.
  WriteFile(QStringLiteral("saved.dx"), 2, 30, 30);
  dx->SetParamValue(20, 606);
  ASSERT_EQ(dx->SaveFile(QStringLiteral("file:saved.dx")), 0);
  ASSERT_TRUE(QFile::exists(PathOf(QStringLiteral("file:saved.dx"))));
  ClassDravix model(presets, &host);
  EXPECT_EQ(model.OpenFile(QStringLiteral("file:saved.dx")), 0) << Shown();
  EXPECT_EQ(model.Model(), 3);
  EXPECT_EQ(model.ParamValue(20), 606);
}

// A saved file cut short or lengthened: the engine would read a page that the file ends
// inside as if it ran on in zeros and load a spoiled last page (the user unit at the end of
// the file losing its last letter). The open refuses the file with the engine's description
// of a damaged file, result 4, and the loaded model keeps its values, notes and unit.
TEST_F(ParameterFileTest, AFileCutShortOrLengthenedIsRefusedAndLosesNothing) {
  Loaded(2);
  dx->SetParamValue(21, 4321);
  dx->DefineUserUnits(QStringLiteral(" Inches"));
  const QString saved = PathOf(QStringLiteral("whole.dx"));
  ASSERT_EQ(dx->SaveFile(saved), 0);
  const QByteArray bytes = Bytes(saved);
  const int pageSize = PageSize(bytes);
  ASSERT_GT(pageSize, 0);
  ASSERT_EQ(bytes.size() % pageSize, 0);
  {
    ClassDravix whole(presets, &host);
    ASSERT_EQ(whole.OpenFile(saved), 0) << Shown();
    ASSERT_EQ(whole.ParamLookUp(10, 0), QStringLiteral(" Inches"));
  }
  dx->SetParamValue(21, 1234);
  dx->DefineUserUnits(QStringLiteral(" mm"));
  dx->SetFileNotes(QStringLiteral("mine"));

  const struct {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"byte-short.dx", bytes.chopped(1)},
      {"page-short.dx", bytes.chopped(pageSize)},
      {"byte-over.dx", bytes + QByteArray(1, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = WriteBytes(QString::fromLatin1(c.name), c.content);
    recorder.messages.clear();
    host.loaded.clear();
    EXPECT_EQ(dx->OpenFile(path), 4);
    ASSERT_EQ(recorder.messages.size(), 1u) << Shown();
    EXPECT_EQ(recorder.messages[0].Buttons, 0);
    EXPECT_TRUE(recorder.messages[0].Title.isNull());
    EXPECT_TRUE(recorder.messages[0].Prompt.contains(path)) << Shown();
    EXPECT_TRUE(recorder.messages[0].Prompt.contains(QLatin1String("database disk image is malformed"))) << Shown();
    EXPECT_EQ(dx->Model(), 2);
    EXPECT_EQ(dx->ParamValue(21), 1234);
    EXPECT_EQ(dx->ParamLookUp(10, 0), QStringLiteral(" mm"));
    EXPECT_EQ(dx->FileNotes(), QStringLiteral("mine"));
    EXPECT_TRUE(host.loaded.empty());
  }
}

TEST_F(ParameterFileTest, AFailedSaveLeavesTheOldFileAsItWas) {
  Loaded(1);
  const QString path = PathOf(QStringLiteral("keep.dx"));
  ASSERT_EQ(dx->SaveFile(path), 0);
  const QByteArray before = Bytes(path);
  ASSERT_FALSE(before.isEmpty());

  tables[1][17].Name = QString(41, QLatin1Char('N'));  // does not fit the 40-character field
  Loaded(1);
  dx->SetParamValue(20, 555);
  EXPECT_NE(dx->SaveFile(path), 0);
  EXPECT_TRUE(dx->FileChangesNeedSaving());
  EXPECT_EQ(Bytes(path), before);
  EXPECT_TRUE(LeftoversBeside(path).isEmpty());

  // A folder that does not exist: nothing written, a non-zero result.
  EXPECT_NE(dx->SaveFile(PathOf(QStringLiteral("no/such/folder/x.dx"))), 0);
}

TEST_F(ParameterFileTest, SavingOverAReadOnlyFileReplacesIt) {
  Loaded(1);
  const QString path = PathOf(QStringLiteral("ro.dx"));
  ASSERT_EQ(dx->SaveFile(path), 0);
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  dx->SetParamValue(20, 8080);
  ASSERT_EQ(dx->SaveFile(path), 0);
  ClassDravix other(presets, &host);
  ASSERT_EQ(other.OpenFile(path), 0);
  EXPECT_EQ(other.ParamValue(20), 8080);
  EXPECT_TRUE(QFileInfo(path).isWritable());
}

}  // namespace
