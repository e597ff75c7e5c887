#pragma once
// A small data-access layer over SQLite for the presets file and the parameter files.
//
// File format (kept stable: the presets generator writes Presets.dx through this layer):
//  - every table is an ordinary SQLite table created by CreateTable(); its columns are
//    declared with these types, which are how the layer knows each field's kind and size:
//      SMALLINT    16-bit integer      (FieldType::Integer16)
//      INTEGER     32-bit integer      (FieldType::Integer32)
//      TEXT(n)     text of at most n characters (FieldType::Text, size n; CreateTable uses
//                  50 when no size is given) with CHECK(length(col) <= n)
//      MEMO        text without a size limit  (FieldType::Memo)
//  - no key or index is created; rows are read back in insertion (rowid) order;
//  - a cell never set by an add is SQL NULL, which reads back as a null QVariant.
// Table and column names always travel as quoted identifiers and values as bound
// parameters, so no name or value can change what a statement does.
//
// Every failure throws DatabaseError with a readable description.
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const QString& description);
  QString Description() const;
};

enum class FieldType { Integer16, Integer32, Text, Memo };

struct FieldDef {
  QString Name;
  FieldType Type = FieldType::Integer32;
  int Size = 0;  // characters, for Text only; 0 = the default size (50)
};

struct TableDef {
  QString Name;
  std::vector<FieldDef> Fields;
};

class Recordset;

class Database {
 public:
  static constexpr int DefaultTextSize = 50;

  // Opens an existing database file; a missing file, a file that is not a database or
  // one that is damaged (among them one whose length is not the whole pages its header
  // counts) throws. Here and in Create the path is a file name, never read as a URI.
  static std::unique_ptr<Database> Open(const QString& path, bool readOnly = false);
  // How a new file is written. Scratch suits a file that takes its final name only once
  // it is complete (written beside, then renamed): no rollback journal and no syncs on
  // each commit; Sync() the closed file before renaming it.
  enum class CreateMode { Durable, Scratch };
  // Creates a new, empty database file. An existing non-empty file is refused.
  static std::unique_ptr<Database> Create(const QString& path, CreateMode mode = CreateMode::Durable);
  // Flushes a closed database file to the disk.
  static void Sync(const QString& path);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  QString Path() const;
  void CreateTable(const TableDef& def);
  bool TableExists(const QString& table) const;
  std::vector<QString> TableNames() const;
  // The table's definition as it is stored in the file.
  TableDef TableDefinition(const QString& table) const;

  // Read-only snapshot of every row in insertion order.
  std::unique_ptr<Recordset> OpenSnapshot(const QString& table);
  // Table-type recordset: reads like a snapshot and can add rows.
  std::unique_ptr<Recordset> OpenTable(const QString& table);

  // One transaction around many adds (a save writes all rows in one).
  void BeginTrans();
  void CommitTrans();
  void Rollback();

  void Close();

  sqlite3* Handle() const;  // for the layer's own recordsets

 private:
  Database(sqlite3* db, const QString& path);
  sqlite3* db_ = nullptr;
  QString path_;
};

class Recordset {
 public:
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Navigation. Positions run 0..RecordCount()-1; EOF is the position after the last row.
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void Move(int64_t rows);  // from the current row; past either end throws
  int64_t AbsolutePosition() const;  // -1 at EOF or with no rows
  void SetAbsolutePosition(int64_t position);
  bool IsEOF() const;
  int64_t RecordCount() const;

  // Field value of the current row by field name: a null QVariant for Null. No current
  // row or an unknown field throws.
  QVariant Value(const QString& field) const;
  bool IsNull(const QString& field) const;
  const TableDef& Definition() const;

  // Adding a row: AddNew(), SetValue() per field, Update(). A value that does not fit its
  // field (text too long, integer out of range) throws and the row is not added.
  void AddNew();
  void SetValue(const QString& field, const QVariant& value);
  void Update();
  void CancelUpdate();

  void Close();

 private:
  friend class Database;
  Recordset(Database* db, TableDef def, bool readOnly);
  void Load();
  int FieldIndex(const QString& field) const;

  Database* db_;
  TableDef def_;
  bool readOnly_;
  std::vector<std::vector<QVariant>> rows_;
  int64_t pos_ = 0;
  bool adding_ = false;
  std::vector<QVariant> newRow_;
  sqlite3_stmt* insert_ = nullptr;  // prepared once, reused by every Update()
};
