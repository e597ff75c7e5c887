/*
 * Wraps a SQLite file behind Database and Recordset. Database opens, creates, checks and syncs the
 * file, and reads its schema, mapping declared column types to the four FieldType kinds. Every
 * failure becomes a DatabaseError carrying the engine's message. A Recordset loads all rows of one
 * table into memory when it is opened and moves a cursor over that copy. Appends go through
 * AddNew, SetValue and Update: Update inserts one row with a kept prepared statement and adds it
 * to the copy. Recordsets call their Database's Handle, so the Database must outlive them.
 */
#include "platform/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <limits>

namespace {

// Doubles each embedded double quote and wraps the name in quotes, so any name, spaces or keywords
// included, is read as an identifier: a"b becomes "a""b".
QString Quote(const QString& identifier) {
  QString quoted = identifier;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// sqlite3_open_v2 leaves the handle null when it cannot allocate a connection, and that case is
// reported as out of memory.
QString EngineMessage(sqlite3* db) {
  return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

[[noreturn]] void Fail(sqlite3* db, const QString& what) {
  throw DatabaseError(what + QStringLiteral(": ") + EngineMessage(db) + QLatin1Char('.'));
}

// The name the engine opens. SQLite reads a name that begins with "file:" as a URI (this
// system's SQLite enables URI names for every open), so the relative name "file:x.dx"
// would open "x.dx" while the existence check looked at "file:x.dx". An absolute path
// begins with "/", is never read as a URI, and names the file that was checked.
QByteArray EngineName(const QString& path) { return QFileInfo(path).absoluteFilePath().toUtf8(); }

// A prepared statement that finalizes itself.
class Statement {
 public:
  // sqlite3_prepare_v2 leaves stmt_ null on failure, so nothing is left to finalize when the
  // constructor throws.
  Statement(sqlite3* db, const QString& sql) : db_(db) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt_, nullptr) != SQLITE_OK)
      Fail(db, QStringLiteral("Could not prepare a statement"));
  }
  // Finalizing releases the statement and whatever it holds in the engine; copying is deleted so
  // this runs once per statement.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // true while a row is ready
  bool Step(const QString& what) {
    // Any other result, such as busy or a constraint failure, throws with what as the message's
    // start. Fail never returns, so control cannot fall off the end.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, what);
  }
  sqlite3_stmt* get() const { return stmt_; }

  // sqlite3_column_bytes is called after sqlite3_column_text, so it counts the bytes of the UTF-8
  // text just produced; an SQL NULL gives a null QString.
  QString Text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column)) : QString();
  }

  // Engine integers come back as qlonglong, which lets RecordValues take them without parsing
  // text. REAL values come back as double, and text or blobs as QString.
  QVariant Value(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
      case SQLITE_NULL: return QVariant();
      case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
      case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, column));
      default: return QVariant(Text(column));
    }
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Steps until done and discards any rows, so a statement used only for its effect runs to
// completion.
void Exec(sqlite3* db, const QString& sql, const QString& what) {
  Statement st(db, sql);
  while (st.Step(what)) {
  }
}

int64_t PragmaNumber(sqlite3* db, const QString& pragma) {
  Statement st(db, QStringLiteral("PRAGMA ") + pragma);
  if (!st.Step(QStringLiteral("Could not read"))) return 0;
  return sqlite3_column_int64(st.get(), 0);
}

// SQLite reads a page that the file ends inside as if it ran on in zeros, so a file cut
// short inside its last page would read back with that page spoiled and pass every check
// of the pages. The engine writes whole pages, as many as the header counts (the program
// writes no write-ahead log, whose pages would lie outside the file): a file of any
// other length is damaged. Runs inside a read transaction, so no writer changes the file
// between the count and the size.
void CheckFileLength(sqlite3* db) {
  // The size comes from the engine's own open file. If the file cannot be reached, the failure is
  // reported as an I/O error.
  sqlite3_file* file = nullptr;
  sqlite3_int64 size = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
    throw DatabaseError(QStringLiteral("Could not read: %1.").arg(QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR))));
  const int64_t pages = PragmaNumber(db, QStringLiteral("page_count"));
  const int64_t pageSize = PragmaNumber(db, QStringLiteral("page_size"));
  // Example: 3 pages of 4096 bytes need exactly 12288 bytes, so a file of 12000 or 12400 bytes is
  // refused as corrupt.
  if (size != pages * pageSize)
    throw DatabaseError(QStringLiteral("Could not read: %1.").arg(QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT))));
}

// Text fields without a positive size are declared with DefaultTextSize, the same limit that
// Coerce and the CHECK in CreateTable apply.
QString DeclaredType(const FieldDef& f) {
  switch (f.Type) {
    case FieldType::Integer16: return QStringLiteral("SMALLINT");
    case FieldType::Integer32: return QStringLiteral("INTEGER");
    case FieldType::Memo: return QStringLiteral("MEMO");
    case FieldType::Text: break;
  }
  return QStringLiteral("TEXT(%1)").arg(f.Size > 0 ? f.Size : Database::DefaultTextSize);
}

// Reverses DeclaredType for tables read back. TEXT(50), VARCHAR(50) or CHAR(50) become Text of
// size 50, SMALLINT becomes Integer16, and any other type containing INT, such as INTEGER or
// BIGINT, becomes Integer32.
FieldDef FieldFromDeclared(const QString& name, const QString& declared) {
  FieldDef f;
  f.Name = name;
  // Trimming and upper-casing let a declaration such as " text (20) " match the pattern.
  const QString type = declared.trimmed().toUpper();
  static const QRegularExpression textRe(QStringLiteral("^(?:TEXT|VARCHAR|CHAR)\\s*\\(\\s*(\\d+)\\s*\\)$"));
  const auto m = textRe.match(type);
  if (m.hasMatch()) {
    f.Type = FieldType::Text;
    f.Size = m.captured(1).toInt();
  } else if (type == QLatin1String("SMALLINT")) {
    f.Type = FieldType::Integer16;
  } else if (type.contains(QLatin1String("INT"))) {
    f.Type = FieldType::Integer32;
  } else {
    f.Type = FieldType::Memo;  // unsized text, or any other column another writer made
  }
  return f;
}

// The value as it goes into the field, or a refusal.
QVariant Coerce(const FieldDef& f, const QVariant& v, const QString& table) {
  // An invalid or null variant stores SQL NULL in any field type, so no range or length check
  // applies to it.
  if (!v.isValid() || v.isNull()) return QVariant();
  const QString where = QStringLiteral("field '%1' of table '%2'").arg(f.Name, table);
  switch (f.Type) {
    case FieldType::Integer16:
    case FieldType::Integer32: {
      bool ok = false;
      // The value must convert to a whole number: 12 passes, while the text "12.5" or "abc" fails
      // with a conversion error.
      const qlonglong n = v.toLongLong(&ok);
      if (!ok) throw DatabaseError(QStringLiteral("Data type conversion error in %1.").arg(where));
      const qlonglong lo = f.Type == FieldType::Integer16 ? std::numeric_limits<int16_t>::min()
                                                          : std::numeric_limits<int32_t>::min();
      const qlonglong hi = f.Type == FieldType::Integer16 ? std::numeric_limits<int16_t>::max()
                                                          : std::numeric_limits<int32_t>::max();
      // Example: 40000 exceeds 32767 and is refused for an Integer16 field, though it fits an
      // Integer32 one.
      if (n < lo || n > hi)
        throw DatabaseError(QStringLiteral("Numeric field overflow in %1.").arg(where));
      return QVariant(n);
    }
    case FieldType::Text: {
      const QString s = v.toString();
      const int size = f.Size > 0 ? f.Size : Database::DefaultTextSize;
      // Length is counted in QString units against the field's size, or against DefaultTextSize
      // when no size is set.
      if (s.size() > size)
        throw DatabaseError(QStringLiteral("The text is too long for %1 (at most %2 characters).")
                                .arg(where)
                                .arg(size));
      return QVariant(s);
    }
    // Memo takes any text, with no length limit here.
    case FieldType::Memo: return QVariant(v.toString());
  }
  return QVariant();
}

}  // namespace

DatabaseError::DatabaseError(const QString& description)
    : std::runtime_error(description.toStdString()) {}

QString DatabaseError::Description() const { return QString::fromStdString(what()); }

Database::Database(sqlite3* db, const QString& path) : db_(db), path_(path) {}

// Destroying the Database closes the connection.
Database::~Database() { Close(); }

std::unique_ptr<Database> Database::Open(const QString& path, bool readOnly) {
  const QFileInfo info(path);
  // Checked before the open so that a missing path or a directory is reported by name.
  if (!info.exists() || !info.isFile())
    throw DatabaseError(QStringLiteral("Could not find file '%1'.").arg(path));
  sqlite3* db = nullptr;
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (sqlite3_open_v2(EngineName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
    const QString msg = EngineMessage(db);
    // A failed open can still return a connection that holds the message, so the message is taken
    // first and the connection closed after.
    sqlite3_close(db);
    throw DatabaseError(QStringLiteral("Could not open '%1': %2.").arg(path, msg));
  }
  // Owned from here, so every throw below closes the connection through the destructor.
  std::unique_ptr<Database> result(new Database(db, path));
  // SQLite reads the header lazily: touch the schema now so that a file that is no
  // database, or a damaged one, is refused here with the engine's description.
  try {
    // One read transaction spans the schema read, the length check and quick_check, so all of them
    // see the same file.
    Exec(db, QStringLiteral("BEGIN"), QStringLiteral("Could not read"));
    Exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), QStringLiteral("Could not read"));
    CheckFileLength(db);
    {
      // quick_check returns the single row "ok" for a sound file and otherwise one row per
      // problem; only the first problem is reported.
      Statement check(db, QStringLiteral("PRAGMA quick_check"));
      if (check.Step(QStringLiteral("Could not check")) && check.Text(0) != QLatin1String("ok"))
        throw DatabaseError(QStringLiteral("damaged: %1").arg(check.Text(0)));
    }
    Exec(db, QStringLiteral("COMMIT"), QStringLiteral("Could not read"));
  } catch (const DatabaseError& e) {
    // Failures of the checks are rewrapped with the path. The throw destroys result, and closing
    // the connection ends the open transaction.
    throw DatabaseError(
        QStringLiteral("'%1' is not a readable database file (%2)").arg(path, e.Description()));
  }
  return result;
}

std::unique_ptr<Database> Database::Create(const QString& path, CreateMode mode) {
  const QFileInfo info(path);
  // An existing empty file is accepted and becomes the new database; a non-empty file or a
  // directory is refused.
  if (info.exists() && (info.size() > 0 || !info.isFile()))
    throw DatabaseError(QStringLiteral("Database '%1' already exists.").arg(path));
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(EngineName(path).constData(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const QString msg = EngineMessage(db);
    sqlite3_close(db);
    throw DatabaseError(QStringLiteral("Could not create '%1': %2.").arg(path, msg));
  }
  std::unique_ptr<Database> result(new Database(db, path));
  // With no journal and no syncing, a crash while writing can leave a scratch file damaged.
  if (mode == CreateMode::Scratch) {
    Exec(db, QStringLiteral("PRAGMA journal_mode = OFF"), QStringLiteral("Could not create '%1'").arg(path));
    Exec(db, QStringLiteral("PRAGMA synchronous = OFF"), QStringLiteral("Could not create '%1'").arg(path));
  }
  // Write the header now, so that even a database without tables is a valid file.
  Exec(db, QStringLiteral("PRAGMA user_version = 1"), QStringLiteral("Could not create '%1'").arg(path));
  return result;
}

void Database::Sync(const QString& path) {
  // fsync flushes the file's buffered data to the disk even through a read-only descriptor.
  // O_CLOEXEC keeps the descriptor out of any child process.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!ok) throw DatabaseError(QStringLiteral("Could not write '%1' to the disk: %2.").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

QString Database::Path() const { return path_; }

// Every statement goes through here, so any use after Close throws instead of passing a null
// connection to the engine.
sqlite3* Database::Handle() const {
  if (!db_) throw DatabaseError(QStringLiteral("The database is closed."));
  return db_;
}

void Database::CreateTable(const TableDef& def) {
  // SQLite cannot create a table without columns, so that case is refused with the table's name.
  if (def.Fields.empty())
    throw DatabaseError(QStringLiteral("Table '%1' has no fields.").arg(def.Name));
  QStringList columns;
  for (const FieldDef& f : def.Fields) {
    QString col = Quote(f.Name) + QLatin1Char(' ') + DeclaredType(f);
    // Text fields also get a CHECK on length, so rows written by any SQL statement are held to the
    // same size.
    if (f.Type == FieldType::Text)
      col += QStringLiteral(" CHECK(length(%1) <= %2)")
                 .arg(Quote(f.Name))
                 .arg(f.Size > 0 ? f.Size : DefaultTextSize);
    columns << col;
  }
  Exec(Handle(),
       QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(def.Name), columns.join(QStringLiteral(", "))),
       QStringLiteral("Could not create table '%1'").arg(def.Name));
}

bool Database::TableExists(const QString& table) const {
  // The name is bound as a parameter, so it is compared exactly as given, case included, with no
  // quoting.
  Statement st(Handle(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
  const QByteArray name = table.toUtf8();
  // SQLITE_TRANSIENT makes the engine keep its own copy of the bytes.
  sqlite3_bind_text(st.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
  return st.Step(QStringLiteral("Could not read the table list"));
}

std::vector<QString> Database::TableNames() const {
  std::vector<QString> names;
  // Leaves out the engine's own sqlite_ tables and lists the rest in sqlite_master's rowid order.
  Statement st(Handle(), QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
  while (st.Step(QStringLiteral("Could not read the table list"))) names.push_back(st.Text(0));
  return names;
}

TableDef Database::TableDefinition(const QString& table) const {
  if (!TableExists(table))
    throw DatabaseError(QStringLiteral("Could not find table '%1' in '%2'.").arg(table, path_));
  TableDef def;
  def.Name = table;
  // cid order is the table's column order. Load and Update follow it for their column lists and
  // row vectors.
  Statement st(Handle(), QStringLiteral("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid"));
  const QByteArray name = table.toUtf8();
  sqlite3_bind_text(st.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
  while (st.Step(QStringLiteral("Could not read table '%1'").arg(table)))
    def.Fields.push_back(FieldFromDeclared(st.Text(0), st.Text(1)));
  return def;
}

std::unique_ptr<Recordset> Database::OpenSnapshot(const QString& table) {
  // A snapshot refuses AddNew. Both kinds of recordset read every row into memory when opened.
  std::unique_ptr<Recordset> rs(new Recordset(this, TableDefinition(table), true));
  rs->Load();
  return rs;
}

std::unique_ptr<Recordset> Database::OpenTable(const QString& table) {
  std::unique_ptr<Recordset> rs(new Recordset(this, TableDefinition(table), false));
  rs->Load();
  return rs;
}

// Transactions do not nest, so a second BeginTrans fails with the engine's message.
void Database::BeginTrans() { Exec(Handle(), QStringLiteral("BEGIN"), QStringLiteral("Could not begin a transaction")); }

void Database::CommitTrans() { Exec(Handle(), QStringLiteral("COMMIT"), QStringLiteral("Could not commit")); }

void Database::Rollback() {
  // Rolls back only while a transaction is open (autocommit off), so it can follow a failed or
  // never-begun transaction without throwing; a closed database is skipped.
  if (db_ && !sqlite3_get_autocommit(db_)) Exec(db_, QStringLiteral("ROLLBACK"), QStringLiteral("Could not roll back"));
}

void Database::Close() {
  if (db_) {
    // sqlite3_close_v2 defers the real close while statements are unfinalized, so a Recordset's
    // kept insert does not make this fail.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

// ---------------------------------------------------------------------------------------

Recordset::Recordset(Database* db, TableDef def, bool readOnly)
    : db_(db), def_(std::move(def)), readOnly_(readOnly) {}

Recordset::~Recordset() { Close(); }

// Reads every column of every row into rows_ in rowid order, replacing earlier contents, and puts
// the cursor on the first row. An empty table is at EOF at once.
void Recordset::Load() {
  QStringList cols;
  for (const FieldDef& f : def_.Fields) cols << Quote(f.Name);
  Statement st(db_->Handle(), QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                  .arg(cols.join(QStringLiteral(", ")), Quote(def_.Name)));
  rows_.clear();
  while (st.Step(QStringLiteral("Could not read table '%1'").arg(def_.Name))) {
    std::vector<QVariant> row;
    row.reserve(def_.Fields.size());
    for (int i = 0; i < int(def_.Fields.size()); ++i) row.push_back(st.Value(i));
    rows_.push_back(std::move(row));
  }
  pos_ = 0;
}

void Recordset::MoveFirst() { pos_ = 0; }

// On an empty table this leaves pos_ at 0, which is already EOF.
void Recordset::MoveLast() { pos_ = rows_.empty() ? 0 : int64_t(rows_.size()) - 1; }

void Recordset::MoveNext() {
  // Stepping from the last row onto EOF is allowed; stepping past EOF throws.
  if (IsEOF()) throw DatabaseError(QStringLiteral("No current record in table '%1'.").arg(def_.Name));
  ++pos_;
}

void Recordset::Move(int64_t rows) {
  const int64_t target = pos_ + rows;
  // The end position, one past the last row, is a valid target. With 5 rows, Move(2) from position
  // 3 reaches 5, which is EOF, while Move(3) throws.
  if (target < 0 || target > int64_t(rows_.size()))
    throw DatabaseError(QStringLiteral("Cannot move %1 rows in table '%2' of %3 rows.")
                            .arg(rows)
                            .arg(def_.Name)
                            .arg(rows_.size()));
  pos_ = target;
}

// EOF reads as -1; rows count from 0.
int64_t Recordset::AbsolutePosition() const { return IsEOF() ? -1 : pos_; }

void Recordset::SetAbsolutePosition(int64_t position) {
  // Unlike Move, this refuses the EOF position: valid positions are 0 to RecordCount()-1.
  if (position < 0 || position >= int64_t(rows_.size()))
    throw DatabaseError(QStringLiteral("Position %1 is outside table '%2'.").arg(position).arg(def_.Name));
  pos_ = position;
}

bool Recordset::IsEOF() const { return pos_ >= int64_t(rows_.size()); }

int64_t Recordset::RecordCount() const { return int64_t(rows_.size()); }

const TableDef& Recordset::Definition() const { return def_; }

// Names match case-insensitively and the first match wins; an unknown name throws.
int Recordset::FieldIndex(const QString& field) const {
  for (int i = 0; i < int(def_.Fields.size()); ++i)
    if (def_.Fields[size_t(i)].Name.compare(field, Qt::CaseInsensitive) == 0) return i;
  throw DatabaseError(QStringLiteral("Item '%1' not found in table '%2'.").arg(field, def_.Name));
}

QVariant Recordset::Value(const QString& field) const {
  const int i = FieldIndex(field);
  // The field is looked up first, so a wrong name is reported even at EOF.
  if (IsEOF()) throw DatabaseError(QStringLiteral("No current record in table '%1'.").arg(def_.Name));
  return rows_[size_t(pos_)][size_t(i)];
}

bool Recordset::IsNull(const QString& field) const { return Value(field).isNull(); }

void Recordset::AddNew() {
  if (readOnly_) throw DatabaseError(QStringLiteral("Table '%1' is open read-only.").arg(def_.Name));
  // The new row starts all Null, so any field never set is inserted as Null.
  newRow_.assign(def_.Fields.size(), QVariant());
  adding_ = true;
}

void Recordset::SetValue(const QString& field, const QVariant& value) {
  if (!adding_) throw DatabaseError(QStringLiteral("Update without AddNew in table '%1'.").arg(def_.Name));
  const int i = FieldIndex(field);
  // Each value is checked when it is set, so Update binds only values that passed Coerce.
  newRow_[size_t(i)] = Coerce(def_.Fields[size_t(i)], value, def_.Name);
}

void Recordset::Update() {
  if (!adding_) throw DatabaseError(QStringLiteral("Update without AddNew in table '%1'.").arg(def_.Name));
  sqlite3* db = db_->Handle();
  // The insert is prepared on the first Update and kept until Close. It lists every field in table
  // order with the numbered parameters ?1..?n.
  if (!insert_) {
    QStringList cols, params;
    for (int i = 0; i < int(def_.Fields.size()); ++i) {
      cols << Quote(def_.Fields[size_t(i)].Name);
      params << QStringLiteral("?%1").arg(i + 1);
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(Quote(def_.Name), cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")))
                               .toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &insert_, nullptr) != SQLITE_OK) {
      // A null insert_ makes the next Update prepare the statement again.
      insert_ = nullptr;
      Fail(db, QStringLiteral("Could not add a row to table '%1'").arg(def_.Name));
    }
  }
  // Reset and cleared before binding so that no value of the previous row carries over.
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  for (int i = 0; i < int(newRow_.size()); ++i) {
    const QVariant& v = newRow_[size_t(i)];
    const FieldType type = def_.Fields[size_t(i)].Type;
    if (v.isNull()) {
      sqlite3_bind_null(insert_, i + 1);
    } else if (type == FieldType::Integer16 || type == FieldType::Integer32) {
      sqlite3_bind_int64(insert_, i + 1, v.toLongLong());
    } else {
      const QByteArray text = v.toString().toUtf8();
      // Text and Memo values are bound as UTF-8 text.
      sqlite3_bind_text(insert_, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
  }
  const int rc = sqlite3_step(insert_);
  // Reset at once so that the kept statement is idle between calls.
  sqlite3_reset(insert_);
  if (rc != SQLITE_DONE) Fail(db, QStringLiteral("Could not add a row to table '%1'").arg(def_.Name));
  // Only a successful insert reaches the in-memory copy, and the cursor then sits on the new row,
  // the last one.
  rows_.push_back(std::move(newRow_));
  newRow_.clear();
  adding_ = false;
  pos_ = int64_t(rows_.size()) - 1;
}

// Drops the pending row; nothing has been written.
void Recordset::CancelUpdate() {
  newRow_.clear();
  adding_ = false;
}

void Recordset::Close() {
  // Afterwards the recordset reads as an empty table at EOF, and any pending AddNew is gone.
  if (insert_) {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
  }
  rows_.clear();
  pos_ = 0;
  adding_ = false;
}
