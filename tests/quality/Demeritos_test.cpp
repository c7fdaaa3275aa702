// The demerit catalogue keeps its widths: a description of 41 characters is
// refused as it is typed, in the system's words (the database's own check
// is the inspection reports' test).
#include "data/TZRBTable.h"
#include "tests/common/EmpresaFixture.h"

namespace {

class DemeritosTest : public EmpresaTest { };

TEST_F(DemeritosTest, DescripcionDeCuarentaCaracteres)
{
    TZRBTable tabla(inic.get());
    tabla.SetDatabaseName(QStringLiteral("ZRBPDX"));
    tabla.SetTableName(QStringLiteral("DEMERITO"));
    tabla.Open();
    tabla.Append();
    tabla.FieldByName("Codigo")->SetAsInteger(1);
    QString motivo;
    try {
        tabla.FieldByName("Descripcion")->SetAsString(QString(41, u'd'));
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(motivo, "¡El valor del campo Descripcion supera los 40 caracteres!");
    tabla.FieldByName("Descripcion")->SetAsString(QString(40, u'd'));
    tabla.FieldByName("Puntos")->SetAsInteger(25);
    tabla.Post();
    tabla.Close();
    const QList<QVariantList> filas =
        modulo->FilasSentencia(QStringLiteral("SELECT Codigo, Puntos FROM DEMERITO ORDER BY Codigo"), {});
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas.first().value(1).toInt(), 25);
    EXPECT_EQ(filas.first().value(0).toInt(), 1);
}

} // namespace
