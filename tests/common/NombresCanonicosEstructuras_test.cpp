// Names come back as the structure files write them: a table created from
// structure lines gives its fields in their canonical case, on every engine
// (the server folds unquoted names to lower case).
#include "tests/common/GENEINICFixture.h"

#include "data/TEstructurasTablas.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST_F(GENEINICTest, TablaCreadaDesdeEstructuraDevuelveNombresCanonicos)
{
    if (IsSkipped())
        return;
    inic->ConectarBasesDatos(configuracion);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString archivo = QDir(dir.path()).filePath("CANON.TXT");
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CanonAveria/|2026-01-01\r\n"
                "CanonAveria/C/1/NumeroAveriaCanon/ftInteger/0/*\r\n"
                "CanonAveria/C/2/HoraInicioCanon/ftDateTime/0/\r\n"
                "CanonAveria/C/3/DescripcionCanon/ftString/40/\r\n"
                "CanonAveria/I/1/<Primary>/NumeroAveriaCanon\r\n"
                "CanonAveria/I/2/Hora/HoraInicioCanon;DescripcionCanon\r\n");
    }
    // The caller's spelling of the table does not matter: the lines give it.
    TEstructurasTablas estructuras;
    ASSERT_TRUE(estructuras.CreacionTablaSQLOk(*inic->Database()->Conexion(), "canonaveria", archivo + ';'))
        << Mensajes().toStdString();

    TZRBTable tabla;
    tabla.SetConnection(inic->Database());
    tabla.SetTableName("CANONAVERIA");
    tabla.Open();
    QStringList nombres;
    for (const fw::dataset::TField* campo : tabla.Fields())
        nombres << campo->FieldName();
    EXPECT_EQ(nombres, QStringList({"NumeroAveriaCanon", "HoraInicioCanon", "DescripcionCanon"}));
    for (const char* pedido : {"numeroaveriacanon", "HORAINICIOCANON", "DescripcionCanon"})
        EXPECT_EQ(tabla.FieldByName(pedido)->FieldName().toLower(), QString(pedido).toLower());
    EXPECT_EQ(tabla.FieldByName("horainiciocanon")->FieldName(), "HoraInicioCanon");
    EXPECT_EQ(tabla.FieldByName("descripcioncanon")->DisplayLabel, "DescripcionCanon");

    // The catalog read back as structure lines keeps the spelling too.
    const QString lineas = TEstructurasTablas::GetScriptCfgTablaFromDB(*inic->Database()->Conexion(), "CanonAveria");
    EXPECT_TRUE(lineas.contains("/C/2/HoraInicioCanon/ftDateTime/")) << lineas.toStdString();
    EXPECT_TRUE(lineas.contains("/I/2/Hora/HoraInicioCanon;DescripcionCanon")) << lineas.toStdString();
}
