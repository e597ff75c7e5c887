#pragma once
// Reading typed values from the current row of a recordset, as the model's loads need them:
// a Null, a value that does not convert or one outside its type's range throws
// DatabaseError naming the table, the field and the row.
#include <QString>

#include <cstdint>

class Recordset;

namespace RecordValues {

int32_t ReadInt32(const Recordset& rs, const QString& field);
int16_t ReadInt16(const Recordset& rs, const QString& field);
bool ReadBool(const Recordset& rs, const QString& field);
QString ReadText(const Recordset& rs, const QString& field);

}  // namespace RecordValues
