/*
 * Reads one field of a recordset's current row as a typed value, refusing anything else with a
 * DatabaseError. NotNull rejects Null first. ReadInteger takes an engine integer as it is when it
 * lies within range; otherwise it parses the value's text as a double, rounds it and range-checks
 * it. The public readers pass their own type's limits.
 */
#include "model/RecordValues.h"

#include <cmath>
#include <limits>

#include "platform/Database.h"

namespace RecordValues {

namespace {

// The message shows the row one-based, so position 0 appears as row 1.
[[noreturn]] void Refuse(const Recordset& rs, const QString& field, const QString& what) {
  throw DatabaseError(QStringLiteral("%1 in field '%2' of table '%3', row %4.")
                          .arg(what, field, rs.Definition().Name)
                          .arg(rs.AbsolutePosition() + 1));
}

QVariant NotNull(const Recordset& rs, const QString& field) {
  const QVariant v = rs.Value(field);
  if (v.isNull()) Refuse(rs, field, QStringLiteral("Invalid use of Null"));
  return v;
}

int64_t ReadInteger(const Recordset& rs, const QString& field, int64_t lo, int64_t hi) {
  const QVariant v = NotNull(rs, field);
  bool ok = false;
  double d = 0;
  if (v.typeId() == QMetaType::LongLong) {
    const qlonglong n = v.toLongLong();
    if (n < lo || n > hi) Refuse(rs, field, QStringLiteral("Overflow (%1)").arg(n));
    return n;
  }
  d = v.toString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d)) Refuse(rs, field, QStringLiteral("Type mismatch ('%1')").arg(v.toString()));
  // nearbyint uses the current rounding mode, by default halves to even: a stored "2.5" reads as 2
  // and "3.5" as 4.
  d = std::nearbyint(d);
  if (d < double(lo) || d > double(hi)) Refuse(rs, field, QStringLiteral("Overflow (%1)").arg(v.toString()));
  return int64_t(d);
}

}  // namespace

int32_t ReadInt32(const Recordset& rs, const QString& field) {
  return int32_t(ReadInteger(rs, field, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t ReadInt16(const Recordset& rs, const QString& field) {
  return int16_t(ReadInteger(rs, field, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

bool ReadBool(const Recordset& rs, const QString& field) {
  const QVariant v = NotNull(rs, field);
  const QString text = v.toString().trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  // Text other than true or false reads as a number, and any nonzero value is true. The int64
  // limits are halved so that both converted limits, and the cast after the check, stay inside
  // int64_t.
  return ReadInteger(rs, field, std::numeric_limits<int64_t>::min() / 2, std::numeric_limits<int64_t>::max() / 2) != 0;
}

QString ReadText(const Recordset& rs, const QString& field) { return NotNull(rs, field).toString(); }

}  // namespace RecordValues
