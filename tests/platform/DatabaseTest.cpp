// The database layer on real SQLite files in a temporary folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Database.h"
#include "tests/support/WorkingFolder.h"

namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }

  static TableDef Settings() {
    return {QStringLiteral("Settings"),
            {{QStringLiteral("Tag"), FieldType::Integer16, 0},
             {QStringLiteral("Name"), FieldType::Text, 40},
             {QStringLiteral("Value"), FieldType::Integer32, 0},
             {QStringLiteral("Notes"), FieldType::Memo, 0}}};
  }

  static void AddRow(Recordset& rs, int tag, const QVariant& name, const QVariant& value) {
    rs.AddNew();
    rs.SetValue(QStringLiteral("Tag"), tag);
    rs.SetValue(QStringLiteral("Name"), name);
    rs.SetValue(QStringLiteral("Value"), value);
    rs.Update();
  }

  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void WriteBytes(const QString& path, const QByteArray& content) const {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(content), content.size());
  }

  QTemporaryDir dir_;
};

TEST_F(DatabaseTest, RowsComeBackInInsertionOrderAfterReopening) {
  const QString path = PathOf(QStringLiteral("order.dx"));
  const std::vector<int> tags = {7, 3, 9, 1, 5, 0, 2};
  {
    auto db = Database::Create(path);
    db->CreateTable(Settings());
    auto rs = db->OpenTable(QStringLiteral("Settings"));
    db->BeginTrans();
    for (int t : tags) AddRow(*rs, t, QStringLiteral("P%1").arg(t), t * 100);
    db->CommitTrans();
  }
  auto db = Database::Open(path, true);
  auto rs = db->OpenSnapshot(QStringLiteral("Settings"));
  ASSERT_EQ(rs->RecordCount(), int64_t(tags.size()));
  rs->MoveFirst();
  for (int t : tags) {
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Value(QStringLiteral("Tag")).toInt(), t);
    EXPECT_EQ(rs->Value(QStringLiteral("Value")).toInt(), t * 100);
    rs->MoveNext();
  }
  EXPECT_TRUE(rs->IsEOF());
}

TEST_F(DatabaseTest, NullIsToldApartFromEmptyText) {
  const QString path = PathOf(QStringLiteral("null.dx"));
  {
    auto db = Database::Create(path);
    db->CreateTable(Settings());
    auto rs = db->OpenTable(QStringLiteral("Settings"));
    AddRow(*rs, 0, QString(QLatin1String("")), 1);  // empty text
    AddRow(*rs, 1, QVariant(), QVariant());         // never set: Null
  }
  auto db = Database::Open(path);
  auto rs = db->OpenSnapshot(QStringLiteral("Settings"));
  rs->MoveFirst();
  EXPECT_FALSE(rs->IsNull(QStringLiteral("Name")));
  EXPECT_EQ(rs->Value(QStringLiteral("Name")).toString(), QString());
  EXPECT_TRUE(rs->IsNull(QStringLiteral("Notes")));
  rs->MoveNext();
  EXPECT_TRUE(rs->IsNull(QStringLiteral("Name")));
  EXPECT_TRUE(rs->Value(QStringLiteral("Value")).isNull());
}

TEST_F(DatabaseTest, FieldDefinitionsSurviveTheFile) {
  const QString path = PathOf(QStringLiteral("defs.dx"));
  {
    auto db = Database::Create(path);
    TableDef def = Settings();
    def.Fields.push_back({QStringLiteral("Default"), FieldType::Text, 0});
    db->CreateTable(def);
  }
  auto db = Database::Open(path);
  const TableDef def = db->TableDefinition(QStringLiteral("Settings"));
  ASSERT_EQ(def.Fields.size(), 5u);
  const std::vector<std::pair<FieldType, int>> expected = {
      {FieldType::Integer16, 0}, {FieldType::Text, 40}, {FieldType::Integer32, 0},
      {FieldType::Memo, 0}, {FieldType::Text, Database::DefaultTextSize}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(def.Fields[i].Type, expected[i].first) << i;
    if (expected[i].first == FieldType::Text) {
      EXPECT_EQ(def.Fields[i].Size, expected[i].second) << i;
    }
  }
}

TEST_F(DatabaseTest, ValuesThatDoNotFitTheirFieldAreRefusedAndNotAdded) {
  const QString path = PathOf(QStringLiteral("fit.dx"));
  auto db = Database::Create(path);
  db->CreateTable(Settings());
  auto rs = db->OpenTable(QStringLiteral("Settings"));
  AddRow(*rs, 0, QString(40, QLatin1Char('x')), 1);  // exactly the size fits

  struct Case {
    const char* field;
    QVariant value;
  } cases[] = {
      {"Name", QString(41, QLatin1Char('x'))},
      {"Tag", 32768},
      {"Tag", -32769},
      {"Value", qlonglong(2147483648LL)},
      {"Value", QStringLiteral("twelve")},
  };
  for (const Case& c : cases) {
    rs->AddNew();
    try {
      rs->SetValue(QString::fromLatin1(c.field), c.value);
      ADD_FAILURE() << c.field << " accepted " << c.value.toString().toStdString();
    } catch (const DatabaseError& e) {
      EXPECT_TRUE(e.Description().contains(QString::fromLatin1(c.field))) << e.what();
    }
    rs->CancelUpdate();
  }
  // Multi-byte characters count as characters, not bytes.
  AddRow(*rs, 1, QString(40, QChar(0x00B5)), 2);

  auto check = db->OpenSnapshot(QStringLiteral("Settings"));
  EXPECT_EQ(check->RecordCount(), 2);
}

TEST_F(DatabaseTest, MovingByRowsStopsAtTheEnds) {
  auto db = Database::Create(PathOf(QStringLiteral("move.dx")));
  db->CreateTable(Settings());
  auto rs = db->OpenTable(QStringLiteral("Settings"));
  for (int t = 0; t < 5; ++t) AddRow(*rs, t, QStringLiteral("P"), t);

  auto snap = db->OpenSnapshot(QStringLiteral("Settings"));
  snap->MoveFirst();
  snap->Move(4);
  EXPECT_EQ(snap->AbsolutePosition(), 4);
  EXPECT_EQ(snap->Value(QStringLiteral("Tag")).toInt(), 4);
  snap->MoveFirst();
  snap->Move(5);  // onto EOF, as a forward walk over every row ends
  EXPECT_TRUE(snap->IsEOF());
  EXPECT_EQ(snap->AbsolutePosition(), -1);
  EXPECT_THROW(snap->Value(QStringLiteral("Tag")), DatabaseError);
  EXPECT_THROW(snap->MoveNext(), DatabaseError);
  snap->MoveFirst();
  EXPECT_THROW(snap->Move(6), DatabaseError);
  EXPECT_EQ(snap->AbsolutePosition(), 0) << "a refused move keeps the current row";
  EXPECT_THROW(snap->Move(-1), DatabaseError);
  snap->MoveLast();
  EXPECT_EQ(snap->AbsolutePosition(), 4);
  snap->SetAbsolutePosition(2);
  EXPECT_EQ(snap->Value(QStringLiteral("Value")).toInt(), 2);
  EXPECT_THROW(snap->SetAbsolutePosition(5), DatabaseError);
  EXPECT_THROW(snap->Value(QStringLiteral("NoSuchField")), DatabaseError);
}

TEST_F(DatabaseTest, EmptyTableStartsAtEof) {
  auto db = Database::Create(PathOf(QStringLiteral("empty.dx")));
  db->CreateTable(Settings());
  auto rs = db->OpenSnapshot(QStringLiteral("Settings"));
  EXPECT_TRUE(rs->IsEOF());
  EXPECT_EQ(rs->RecordCount(), 0);
  rs->MoveLast();
  EXPECT_EQ(rs->AbsolutePosition(), -1);
  EXPECT_THROW(rs->AddNew(), DatabaseError) << "a snapshot is read-only";
}

TEST_F(DatabaseTest, FilesThatAreNoDatabaseGiveAReadableError) {
  // A real database to cut short.
  const QString good = PathOf(QStringLiteral("good.dx"));
  {
    auto db = Database::Create(good);
    db->CreateTable(Settings());
    auto rs = db->OpenTable(QStringLiteral("Settings"));
    db->BeginTrans();
    for (int t = 0; t < 400; ++t) AddRow(*rs, t, QStringLiteral("Parameter %1").arg(t), t);
    db->CommitTrans();
  }
  QFile in(good);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  ASSERT_GT(bytes.size(), 4096);

  struct Case {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"text.dx", QByteArray("Tag\tName\tValue\n0\tModel\t1\n")},
      {"truncated.dx", bytes.left(bytes.size() / 2)},
      {"header-only.dx", bytes.left(100)},
  };
  for (const Case& c : cases) {
    const QString path = PathOf(QString::fromLatin1(c.name));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.content);
    out.close();
    try {
      auto db = Database::Open(path, true);
      auto rs = db->OpenSnapshot(QStringLiteral("Settings"));
      ADD_FAILURE() << c.name << " was read as a database";
    } catch (const DatabaseError& e) {
      EXPECT_FALSE(e.Description().isEmpty());
      EXPECT_TRUE(e.Description().contains(path) || e.Description().contains(QLatin1String("Settings")))
          << c.name << ": " << e.what();
    }
  }
  try {
    Database::Open(PathOf(QStringLiteral("missing.dx")));
    ADD_FAILURE() << "a missing file opened";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.Description().contains(QLatin1String("missing.dx"))) << e.what();
  }
}

TEST_F(DatabaseTest, NamesAndValuesCannotChangeTheStatement) {
  const QString path = PathOf(QStringLiteral("quoted.dx"));
  const QString table = QStringLiteral("Odd \"name\"; DROP TABLE Settings; --");
  const QString field = QStringLiteral("Value'); DELETE FROM Settings; --");
  auto db = Database::Create(path);
  db->CreateTable(Settings());
  db->CreateTable({table, {{field, FieldType::Text, 60}}});
  auto odd = db->OpenTable(table);
  odd->AddNew();
  odd->SetValue(field, QStringLiteral("x'); DROP TABLE Settings; --"));
  odd->Update();

  EXPECT_TRUE(db->TableExists(QStringLiteral("Settings")));
  auto back = db->OpenSnapshot(table);
  back->MoveFirst();
  EXPECT_EQ(back->Value(field).toString(), QStringLiteral("x'); DROP TABLE Settings; --"));
  EXPECT_THROW(db->OpenSnapshot(QStringLiteral("Settings; --")), DatabaseError);
}

TEST_F(DatabaseTest, RolledBackRowsAreGoneAndCreateRefusesAnExistingFile) {
  const QString path = PathOf(QStringLiteral("tx.dx"));
  {
    auto db = Database::Create(path);
    db->CreateTable(Settings());
    auto rs = db->OpenTable(QStringLiteral("Settings"));
    AddRow(*rs, 0, QStringLiteral("kept"), 1);
    db->BeginTrans();
    AddRow(*rs, 1, QStringLiteral("dropped"), 2);
    db->Rollback();
  }
  auto db = Database::Open(path);
  EXPECT_EQ(db->OpenSnapshot(QStringLiteral("Settings"))->RecordCount(), 1);
  EXPECT_THROW(Database::Create(path), DatabaseError);
}

// SQLite takes a name that begins with "file:" as a URI. A relative file name of that form
// names a file in the working folder like any other name, for creating as for opening.
TEST_F(DatabaseTest, ARelativeNameBeginningWithFileIsThatFile) {
  WorkingFolder here(dir_.path());
  auto tagOf = [](const QString& path) {
    auto db = Database::Open(path, true);
    auto rs = db->OpenSnapshot(QStringLiteral("Settings"));
    rs->MoveFirst();
    return rs->Value(QStringLiteral("Tag")).toInt();
  };
  for (const auto& [name, tag] : {std::pair{QStringLiteral("file:decoy.dx"), 1}, std::pair{QStringLiteral("decoy.dx"), 2}}) {
    auto db = Database::Create(name);
    db->CreateTable(Settings());
    AddRow(*db->OpenTable(QStringLiteral("Settings")), tag, QStringLiteral("P"), tag);
  }
  EXPECT_TRUE(QFile::exists(PathOf(QStringLiteral("file:decoy.dx"))));
  EXPECT_EQ(tagOf(QStringLiteral("file:decoy.dx")), 1);
  EXPECT_EQ(tagOf(QStringLiteral("decoy.dx")), 2);
  EXPECT_EQ(tagOf(PathOf(QStringLiteral("file:decoy.dx"))), 1);

  // Without the plain twin the "file:" name still opens itself.
  ASSERT_TRUE(QFile::remove(PathOf(QStringLiteral("decoy.dx"))));
  EXPECT_EQ(tagOf(QStringLiteral("file:decoy.dx")), 1);
}

// The engine reads a page that the file ends inside as if it ran on in zeros, so a file cut
// short inside its last page would read back with that page spoiled. A database file is
// whole pages, as many as its header counts: any other length is damage, and the open
// refuses it with the engine's own description of a damaged file.
TEST_F(DatabaseTest, AFileThatIsNotWholePagesIsRefusedAsDamaged) {
  const QString good = PathOf(QStringLiteral("whole.dx"));
  {
    auto db = Database::Create(good);
    db->CreateTable(Settings());
    auto rs = db->OpenTable(QStringLiteral("Settings"));
    db->BeginTrans();
    for (int t = 0; t < 200; ++t) AddRow(*rs, t, QStringLiteral("Parameter %1").arg(t), t);
    db->CommitTrans();
  }
  const QByteArray bytes = Bytes(good);
  const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
  ASSERT_GT(pageSize, 0);
  ASSERT_EQ(bytes.size() % pageSize, 0);
  ASSERT_GT(bytes.size() / pageSize, 2);

  struct Case {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"byte-short.dx", bytes.chopped(1)},
      {"half-page-short.dx", bytes.chopped(pageSize / 2)},
      {"page-short.dx", bytes.chopped(pageSize)},
      {"byte-over.dx", bytes + QByteArray(1, '\0')},
      {"page-over.dx", bytes + QByteArray(pageSize, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = PathOf(QString::fromLatin1(c.name));
    WriteBytes(path, c.content);
    for (bool readOnly : {true, false}) {
      try {
        Database::Open(path, readOnly);
        ADD_FAILURE() << "opened, read-only " << readOnly;
      } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.Description().contains(path)) << e.what();
        EXPECT_TRUE(e.Description().contains(QLatin1String("database disk image is malformed"))) << e.what();
      }
    }
    EXPECT_EQ(Bytes(path), c.content) << "the open changed the file";
  }
  auto db = Database::Open(good, true);
  EXPECT_EQ(db->OpenSnapshot(QStringLiteral("Settings"))->RecordCount(), 200);
}

}  // namespace

namespace {

TEST(DatabaseScratch, AScratchFileIsACompleteDatabaseOnceSynced) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("scratch.dx"));
  {
    auto db = Database::Create(path, Database::CreateMode::Scratch);
    db->BeginTrans();
    db->CreateTable({QStringLiteral("T"), {{QStringLiteral("V"), FieldType::Integer32, 0}}});
    auto rs = db->OpenTable(QStringLiteral("T"));
    for (int i = 0; i < 50; ++i) {
      rs->AddNew();
      rs->SetValue(QStringLiteral("V"), i);
      rs->Update();
    }
    db->CommitTrans();
    db->Close();
  }
  Database::Sync(path);
  EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
  auto db = Database::Open(path, true);
  auto rs = db->OpenSnapshot(QStringLiteral("T"));
  EXPECT_EQ(rs->RecordCount(), 50);
  rs->MoveLast();
  EXPECT_EQ(rs->Value(QStringLiteral("V")).toInt(), 49);
  EXPECT_THROW(Database::Sync(dir.filePath(QStringLiteral("none.dx"))), DatabaseError);
}

}  // namespace
