// Creating databases and tables from the structure files, on the engine of
// the run, and reading structure lines back from the catalog.
#include "data/CompletarEstructura.h"
#include "tests/fixtures/RutasFuente.h"
#include "data/TEstructurasTablas.h"
#include "helpers/BasesDatos.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fw::ui::TMessageService;

#include "tests/fixtures/QtPrint.h"

namespace {

// Each test gets a server object and an open GENERAL database, which the structure reader also
// uses as its general connection. Definitions come from the schema folder unless a test passes its
// own, and failures are read back through Mensajes.
class EstructurasCreacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FW_REQUIRE_ENGINE_OR_SKIP();
        TMessageService::Instance().Reset();
        TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
        TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));
        srv = std::make_unique<fwtest::TestServer>();
        general = srv->OpenDatabase(QStringLiteral("GENERAL"));
        e.SetConexionGeneral(general.get());
    }
    void TearDown() override
    {
        // The connection is closed before the server goes. googletest runs TearDown even after a
        // skip in SetUp; both pointers are null then and reset does nothing.
        general.reset();
        srv.reset();
        TEstructurasTablas::SetPathBaseDatosGeneral(QString());
        // The company name is static and one test changes it, so it is set again for the tests
        // that follow.
        TEstructurasTablas::SetNombreEmpresaInstalacion(QStringLiteral("Empresa 1"));
        TMessageService::Instance().Reset();
    }
    // A structure file of the test's own, passed as "base;special".
    QString Archivo(const QString& texto)
    {
        // The name is fixed, so a second call overwrites the first file: a path returned earlier
        // then leads to the new text.
        const QString ruta = QDir(dir.path()).filePath(QStringLiteral("PRUEBA.TXT"));
        QFile f(ruta);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns a
        // string.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
        // Nothing follows the semicolon: there is no special file.
        return ruta + u';';
    }
    bool Existe(const QString& tabla)
    {
        return general->Dialect().TableExists(*general, general->LogicalDatabase(), tabla);
    }
    // Keeps the order of the catalog, which the tests compare too. Names are lowered because
    // PostgreSQL folds unquoted names to lower case, so one expected list serves both engines.
    QStringList Columnas(const QString& tabla)
    {
        QStringList r;
        for (const auto& c : general->Dialect().Columns(*general, general->LogicalDatabase(), tabla))
            r << c.Name.toLower();
        return r;
    }
    static QString Mensajes() { return TMessageService::Instance().MensajeProceso; }

    QTemporaryDir dir;
    std::unique_ptr<fwtest::TestServer> srv;
    std::unique_ptr<fw::db::TDbConnection> general;
    TEstructurasTablas e;
};

// Works on its own copy; the caller's list keeps its case.
QStringList EnMinusculas(QStringList l)
{
    for (QString& s : l)
        s = s.toLower();
    return l;
}

TEST_F(EstructurasCreacionTest, EveryTableOfTheSchemaIsCreatedWithItsKeyInOrder)
{
    const QString texto = e.GetArchivoCfgEstandar();
    const QStringList tablas = LineasTexto(e.GetTablasArchivoCfg(texto));
    // Without this minimum, an unreadable schema would give an empty list and the loop would pass
    // without checking a table.
    ASSERT_GE(tablas.size(), 16);
    // CAMPOUSR first, so that every other table is created with the user
    // fields there are (none).
    ASSERT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("CAMPOUSR"))) << Mensajes().toStdString();
    for (const QString& tabla : tablas) {
        if (tabla == QLatin1String("CAMPOUSR"))
            continue;
        EXPECT_TRUE(e.CreacionTablaSQLOk(*general, tabla)) << tabla.toStdString() << Mensajes().toStdString();
        QStringList campos;
        QStringList clave;
        for (const QString& linea : LineasTexto(e.GetScriptCfgTabla(tabla, texto, QStringLiteral("Campos")))) {
            QString nombre, marca;
            ExtraerToken(3, linea, QStringLiteral("/"), nombre);
            ExtraerToken(6, linea, QStringLiteral("/"), marca);
            campos << nombre;
            if (marca == QLatin1String("*"))
                clave << nombre;
        }
        // Compares names and positions, so a column created out of order fails as well.
        EXPECT_EQ(Columnas(tabla), EnMinusculas(campos)) << tabla.toStdString();
        // The expected key lists the marked fields in field order, so this holds for tables whose
        // primary index keeps that order. The DOCUM test covers a key in another order.
        EXPECT_EQ(EnMinusculas(general->Dialect().PrimaryKey(*general, general->LogicalDatabase(), tabla)),
                  EnMinusculas(clave))
            << tabla.toStdString();
        // A table that exists is not created again.
        EXPECT_FALSE(e.CreacionTablaSQLOk(*general, QStringLiteral("dbo.") + tabla));
    }
    // Checked after the loop, so it also shows that refusing to create an existing table leaves no
    // such message.
    EXPECT_FALSE(Mensajes().contains(QLatin1String("No es posible"))) << Mensajes().toStdString();
}

TEST_F(EstructurasCreacionTest, OnlyTheCompanyTableGetsTheFirstCompany)
{
    // The apostrophe would end an SQL literal early if the name were put into the statement
    // unquoted.
    TEstructurasTablas::SetNombreEmpresaInstalacion(QStringLiteral("Talleres O'Neil"));
    ASSERT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("EMPRESA")));
    auto q = general->Select(QStringLiteral("SELECT Codigo, Nombre, Abreviatura FROM EMPRESA ORDER BY Codigo"));
    ASSERT_TRUE(q && q->next());
    // Company 1 is inserted by the creation itself, with the same name in Nombre and Abreviatura.
    EXPECT_EQ(q->value(0).toInt(), 1);
    EXPECT_EQ(q->value(1).toString(), QStringLiteral("Talleres O'Neil"));
    EXPECT_EQ(q->value(2).toString(), QStringLiteral("Talleres O'Neil"));
    EXPECT_FALSE(q->next());
    // Creating EMPRESA also creates the database of that first company, named with the model alias
    // and its code.
    EXPECT_TRUE(general->DatabaseExists(AliasBaseDatosModelo() + QStringLiteral("1")));

    // A table whose name merely begins like the company table must stay empty.
    const QString cfg = Archivo(QStringLiteral("EMPRESAS_X/|2026-12-14\nEMPRESAS_X/C/1/Codigo/ftInteger/0/*\n"
                                               "EMPRESAS_X/C/2/Nombre/ftString/40/\n"));
    ASSERT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("EMPRESAS_X"), cfg));
    EXPECT_EQ(general->Scalar(QStringLiteral("SELECT COUNT(*) FROM EMPRESAS_X")).toInt(), 0);
}

TEST_F(EstructurasCreacionTest, AFailedIndexRollsTheTableBack)
{
    // The table and its key are valid; the second index names a column that does not exist, so the
    // failure comes when there is already something to undo.
    const QString cfg = Archivo(QStringLiteral("MALA/|2026-12-14\nMALA/C/1/Codigo/ftInteger/0/*\n"
                                               "MALA/I/1/<Primary>/Codigo\nMALA/I/2/Fantasma/NoExiste\n"));
    EXPECT_FALSE(e.CreacionTablaSQLOk(*general, QStringLiteral("MALA"), cfg));
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("No es posible crear el índice en SQL. Mensaje: ")))
        << Mensajes().toStdString();
    EXPECT_FALSE(Existe(QStringLiteral("MALA")));
    // A transaction left open would draw the next statements on this connection into it.
    EXPECT_FALSE(general->InTransaction());
    // The connection is usable afterwards.
    const QString buena = Archivo(QStringLiteral("MALA/|2026-12-14\nMALA/C/1/Codigo/ftInteger/0/*\n"));
    // The same name can be created now, which shows that nothing of the first attempt remained.
    EXPECT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("MALA"), buena));
    EXPECT_TRUE(Existe(QStringLiteral("MALA")));
}

TEST_F(EstructurasCreacionTest, FailuresBeforeAnyStatementAreReported)
{
    // Unknown type: a named reason, nothing created.
    EXPECT_FALSE(e.CreacionTablaSQLOk(*general, QStringLiteral("RARA"),
                                      Archivo(QStringLiteral("RARA/C/1/A/ftInteger/0/*\nRARA/C/2/B/ftBoolean/0/\n"))));
    // The reason must name the rejected type. Field A is valid, yet the table is not created with
    // that field alone.
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("¡No es posible crear la tabla SQL (Paso 1)!. Motivo: ")));
    EXPECT_TRUE(Mensajes().contains(QLatin1String("ftBoolean")));
    EXPECT_FALSE(Existe(QStringLiteral("RARA")));
    // A table without lines is not created and says nothing.
    TMessageService::Instance().MensajeProceso.clear();
    EXPECT_FALSE(e.CreacionTablaSQLOk(*general, QStringLiteral("NINGUNA")));
    EXPECT_TRUE(Mensajes().isEmpty());
    // An unreadable structure file.
    EXPECT_FALSE(
        e.CreacionTablaSQLOk(*general, QStringLiteral("X"), QDir(dir.path()).filePath(QStringLiteral("NO.TXT;"))));
    // That path was put together by hand because Archivo would have created the file.
    EXPECT_TRUE(
        Mensajes().contains(QStringLiteral("¡ Imposible abrir el fichero de estructuras de la Base de Datos !")));
    // A database name that is no identifier.
    EXPECT_FALSE(e.CreacionBaseDatosOK(*general, QStringLiteral("MAL NOMBRE")));
    // The space makes the name invalid, and the message repeats it as given.
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("¡Imposible crear la base de datos MAL NOMBRE!. Motivo:")));
    // The same connection still creates a database after the failures above; code 7 becomes the
    // suffix of its name.
    EXPECT_TRUE(e.CreacionBDEmpresaOK(*general, 7));
    EXPECT_TRUE(general->DatabaseExists(AliasBaseDatosModelo() + QStringLiteral("7")));
}

TEST_F(EstructurasCreacionTest, UserFieldsBecomeTheLastNullableColumns)
{
    // CAMPOUSR must exist and hold its rows before IDIOMA is created, since the user fields are
    // read at that moment.
    ASSERT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("CAMPOUSR")));
    // Both rows have order 1, and Zona goes in first.
    for (const auto& f : {std::pair{QStringLiteral("Zona"), QStringLiteral("Alfanumerico")},
                          std::pair{QStringLiteral("Alta"), QStringLiteral("Fecha")}})
        ASSERT_TRUE(general
                        ->Exec(QStringLiteral("INSERT INTO CAMPOUSR (NombreTabla, NombreCampo, OrdenCampo, TipoCampo, "
                                              "LongitudCampo) VALUES ('IDIOMA', ?, 1, ?, 20)"),
                               {f.first, f.second})
                        .Ok());
    ASSERT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("IDIOMA"))) << Mensajes().toStdString();
    // The structure's own columns come first, then the user fields, with Alta ahead of Zona
    // despite the order of insertion.
    EXPECT_EQ(Columnas(QStringLiteral("IDIOMA")), QStringList({QStringLiteral("codigo"), QStringLiteral("descripcion"),
                                                               QStringLiteral("alta"), QStringLiteral("zona")}));
    // Giving just Codigo succeeds only if the user columns accept null.
    EXPECT_TRUE(general->Exec(QStringLiteral("INSERT INTO IDIOMA (Codigo) VALUES ('es')")).Ok());
    EXPECT_TRUE(general->Scalar(QStringLiteral("SELECT Alta FROM IDIOMA")).isNull());
}

TEST_F(EstructurasCreacionTest, CatalogLinesMarkTheRealKeyAndRoundTrip)
{
    // The key is the second and third column, in the order Numero, Serie.
    const QString cfg = Archivo(
        QStringLiteral("DOCUM/|2026-12-14\nDOCUM/C/1/Cliente/ftString/10/\nDOCUM/C/2/Serie/ftInteger/0/*\n"
                       "DOCUM/C/3/Numero/ftInteger/0/*\nDOCUM/C/4/Importe/ftFloat/0/\nDOCUM/C/5/Fecha/ftDateTime/0/\n"
                       "DOCUM/C/6/Notas/ftMemo/0/\nDOCUM/C/7/Foto/ftBlob/0/\nDOCUM/C/8/Linea/ftSmallint/0/\n"
                       "DOCUM/I/1/<Primary>/Numero;Serie\nDOCUM/I/2/Cliente/Cliente;Fecha\n"));
    ASSERT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("DOCUM"), cfg)) << Mensajes().toStdString();
    // Rebuilds the structure lines from the catalog alone, without the file the table was made
    // from.
    const QString lineas = e.GetScriptCfgTablaFromDB(*general, QStringLiteral("DOCUM"));
    const QStringList l = LineasTexto(lineas);
    // Eight fields and two indexes. There is no header line, so one is put in front before the
    // lines are used again below.
    ASSERT_EQ(l.size(), 10) << lineas.toStdString();
    // The length comes back on both engines: on PostgreSQL from the column's check.
    EXPECT_EQ(l[0].toLower(), QStringLiteral("docum/c/1/cliente/ftstring/10/"));
    // Serie and Numero carry the asterisk because they belong to the real key, not because of
    // their position: Cliente, the first column, has none.
    EXPECT_EQ(l[1].toLower(), QStringLiteral("docum/c/2/serie/ftinteger/0/*"));
    EXPECT_EQ(l[2].toLower(), QStringLiteral("docum/c/3/numero/ftinteger/0/*"));
    EXPECT_EQ(l[3].toLower(), QStringLiteral("docum/c/4/importe/ftfloat/0/"));
    EXPECT_EQ(l[4].toLower(), QStringLiteral("docum/c/5/fecha/ftdatetime/0/"));
    // PostgreSQL keeps every text as citext: a memo reads back as text.
    EXPECT_EQ(l[5].toLower(), fwtest::UsingPostgres() ? QStringLiteral("docum/c/6/notas/ftstring/0/")
                                                      : QStringLiteral("docum/c/6/notas/ftmemo/0/"));
    EXPECT_EQ(l[6].toLower(), QStringLiteral("docum/c/7/foto/ftblob/0/"));
    EXPECT_EQ(l[7].toLower(), QStringLiteral("docum/c/8/linea/ftsmallint/0/"));
    // The key order comes from the index, Numero before Serie, although the columns stand the
    // other way round.
    EXPECT_EQ(l[8].toLower(), QStringLiteral("docum/i/1/<primary>/numero;serie"));
    EXPECT_EQ(l[9].toLower(), QStringLiteral("docum/i/2/cliente/cliente;fecha"));

    // The lines create the same table again in another database.
    auto otra = srv->OpenDatabase(QStringLiteral("OTRA"));
    const QString copia = Archivo(QStringLiteral("DOCUM/|2026-12-14\n") + lineas);
    ASSERT_TRUE(e.CreacionTablaSQLOk(*otra, QStringLiteral("DOCUM"), copia)) << Mensajes().toStdString();
    // Compared without lowering the case: both texts come from a catalog, so a second trip must
    // change nothing. On PostgreSQL the memo is already ftString with length 0 in the first text
    // and stays so.
    EXPECT_EQ(e.GetScriptCfgTablaFromDB(*otra, QStringLiteral("DOCUM")), lineas);
    // The third argument names the database to read, so the connection to GENERAL can describe a
    // table in OTRA.
    EXPECT_EQ(e.GetScriptCfgTablaFromDB(*general, QStringLiteral("DOCUM"), QStringLiteral("OTRA")), lineas);
}

TEST_F(EstructurasCreacionTest, TemporaryTablesAreMadeAfreshEachTime)
{
    // Here the definition itself is passed instead of a path. Its first line is a title, and the
    // other lines start with a slash because the table name is left out and comes from the call.
    const QString definicion = QStringLiteral("Tabla Temporal 3\r\n/C/1/Numero/ftInteger/0/*\r\n"
                                              "/C/2/Texto/ftString/20/\r\n/I/1/<Primary>/Numero\r\n");
    ASSERT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("TEMP_PRUEBA_1"), definicion))
        << Mensajes().toStdString();
    // This row is the evidence: it must be gone after the next creation.
    ASSERT_TRUE(general->Exec(QStringLiteral("INSERT INTO TEMP_PRUEBA_1 (Numero, Texto) VALUES (1, 'a')")).Ok());
    // Unlike CreacionTablaSQLOk, which refuses a table that exists, this replaces it, so the count
    // falls from 1 to 0.
    ASSERT_TRUE(e.CreacionTablaTemporalOK(*general, QStringLiteral("TEMP_PRUEBA_1"), definicion));
    EXPECT_EQ(general->Scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_PRUEBA_1")).toInt(), 0);
    // The new table has its primary key again, not just its columns.
    EXPECT_EQ(EnMinusculas(
                  general->Dialect().PrimaryKey(*general, general->LogicalDatabase(), QStringLiteral("TEMP_PRUEBA_1"))),
              QStringList({QStringLiteral("numero")}));
}

} // namespace

namespace {

TEST_F(EstructurasCreacionTest, AutoIncrementKeyIsNumberedByTheEngine)
{
    const QString cfg = Archivo(QStringLiteral("CONTADOR/|2026-12-14\nCONTADOR/C/1/Id/ftAutoInc/0/*\n"
                                               "CONTADOR/C/2/Nombre/ftString/20/\n"));
    ASSERT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("CONTADOR"), cfg)) << Mensajes().toStdString();
    // Id is left out of the insert, so the numbers can come only from the engine.
    for (const char* nombre : {"a", "b"})
        ASSERT_TRUE(
            general->Exec(QStringLiteral("INSERT INTO CONTADOR (Nombre) VALUES (?)"), {QString::fromUtf8(nombre)})
                .Ok());
    auto q = general->Select(QStringLiteral("SELECT Id FROM CONTADOR ORDER BY Id"));
    QList<int> ids;
    // If the query fails, the list stays empty and the comparison below reports it.
    while (q && q->next())
        ids << q->value(0).toInt();
    EXPECT_EQ(ids, QList<int>({1, 2}));
}

// A table made by an earlier version of the program, without a column and
// an index its structure now has, gets both when its module opens; a table
// that lacks nothing is left alone.
TEST_F(EstructurasCreacionTest, AnOlderTableGainsTheColumnsAndIndexesItLacks)
{
    ASSERT_TRUE(e.CreacionTablaSQLOk(*general, QStringLiteral("LALBARAN"))) << Mensajes().toStdString();
    // Reads the catalog on every call, so the same lambda serves before and after the changes.
    const auto indices = [&] {
        QStringList r;
        for (const fw::db::TIndexInfo& i :
             general->Dialect().Indexes(*general, general->LogicalDatabase(), QStringLiteral("LALBARAN")))
            r << i.Name.toLower();
        return r;
    };
    // The full set is kept as the reference for what must be restored.
    const QStringList completos = indices();
    // Confirms that the index dropped next existed, so finding it again later proves something.
    ASSERT_TRUE(completos.contains(QStringLiteral("lalbaran_clave6"))) << completos.join(u',').toStdString();
    ASSERT_TRUE(general->Exec(QStringLiteral("DROP INDEX LALBARAN_Clave6")).Ok());
    ASSERT_TRUE(general->Exec(QStringLiteral("DROP INDEX LALBARAN_Clave2")).Ok());
    // The indexes are dropped before the column: SQL Server refuses to drop a column that an index
    // still uses.
    ASSERT_TRUE(general->Exec(QStringLiteral("ALTER TABLE LALBARAN DROP COLUMN NumeroFacturaProvisional")).Ok());
    ASSERT_FALSE(Columnas(QStringLiteral("LALBARAN")).contains(QStringLiteral("numerofacturaprovisional")));

    EXPECT_TRUE(AgregarColumnasQueFaltenOK(*general, e, QStringLiteral("LALBARAN"))) << Mensajes().toStdString();
    EXPECT_TRUE(Columnas(QStringLiteral("LALBARAN")).contains(QStringLiteral("numerofacturaprovisional")));
    // Equality of the whole list shows that both indexes are back under their names and that no
    // extra one was made.
    EXPECT_EQ(indices(), completos);

    TMessageService::Instance().MensajeProceso.clear();
    // Having nothing to add counts as success and leaves no message, so the call can be repeated
    // at each opening.
    EXPECT_TRUE(AgregarColumnasQueFaltenOK(*general, e, QStringLiteral("LALBARAN")));
    EXPECT_EQ(indices(), completos);
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().toStdString();
    // A table that does not exist is a failure; it is not taken as one that lacks every column.
    EXPECT_FALSE(AgregarColumnasQueFaltenOK(*general, e, QStringLiteral("NO_EXISTE")));
}

} // namespace
