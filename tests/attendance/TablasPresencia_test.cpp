// The attendance module's tables: a new company gets every one of them with
// its fields in order, and a company made before a column existed gains it
// when the module is made.
#include "attendance/TMDPresencia.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"
#include "tests/common/EmpresaFixture.h"

namespace {

// Checks the database tables that exist once the attendance module is made, reading them back from
// the connection's own catalogue. Each test calls CrearMDPresencia, then compares what Columnas
// and Indices return with names written out by hand. One test starts with no hand-made tables and
// the other first creates two short ones, so both making and extending tables are covered. The
// created module is reached through the global MDPresencia, which TearDown deletes.
class TablasPresenciaTest : public EmpresaTest {
protected:
    // The module was made on inic, so it goes before the base fixture's own teardown runs.
    void TearDown() override
    {
        delete MDPresencia;
        EmpresaTest::TearDown();
    }
    // The names keep the catalogue's order, which the field order checks rely on. Upper case makes
    // the comparison independent of how the database stores the letters, so expected names must be
    // raised too.
    QStringList Columnas(const QString& Tabla)
    {
        fw::db::TDbConnection* c = inic->Database()->Conexion();
        QStringList r;
        for (const fw::db::TColumnInfo& col : c->TableCatalog(c->LogicalDatabase(), Tabla).Columns)
            r << col.Name.toUpper();
        return r;
    }
    QStringList Indices(const QString& Tabla)
    {
        fw::db::TDbConnection* c = inic->Database()->Conexion();
        QStringList r;
        for (const fw::db::TIndexInfo& i : c->TableCatalog(c->LogicalDatabase(), Tabla).Indexes)
            r << i.Name.toUpper();
        return r;
    }
};

TEST_F(TablasPresenciaTest, ANewCompanyHasEveryTableOfTheModuleWithItsFieldsInOrder)
{
    ASSERT_TRUE(TMDPresencia::CrearMDPresencia(inic.get()));
    struct TCaso {
        const char* tabla;
        const char* campos;
    };
    // The fifteen fields that LECTURA and MARCAJE share, between Numero and each table's own tail.
    // The closing comma is needed because the tail is appended directly.
    const char* const comunes = "CodigoOperario,Fecha,Hora,TipoMarcaje,CodigoIncidencia,NumeroOrden,NumeroSecuencia,"
                                "CodigoProceso,Observaciones,NumeroBono,PiezasBuenas,PiezasDefectuosas,"
                                "PiezasRecuperables,FactorComparticion,Procedencia,";
    const QString lectura = QStringLiteral("Numero,") + QLatin1String(comunes)
                            + QStringLiteral("MarcajeTraspasado,GradoAvance,UnidadInterna");
    const QString marcaje =
        QStringLiteral("Numero,") + QLatin1String(comunes)
        + QStringLiteral("NumeroHorario,NumeroLectura,TraspasadoProduccion,GradoAvance,UnidadInterna");
    const TCaso casos[] = {
        {"HORARIO", "Numero,Descripcion,TipoHorario,TipoTurno,HoraInicio1,HoraFinal1,HoraInicio2,HoraFinal2,"
                    "Agrupacion,NumeroHoras,HoraInicioParada,HoraFinalParada,TiempoSuplementario,"
                    "MinReqTiempoSuplementario,GrupoAnalisis,Color"},
        {"CALENOPE", "CodigoOperario,Fecha,NumeroHorario"},
        {"CALENDAR", "Codigo,Fecha,NumeroHorario"},
        {"CONTADOR", "Codigo,DescripcionAbreviada,Tipo,Formula,HorariosAplicables,TiempoMinimo"},
        {"FRANJAHO", "NumeroHorario,DesdeHora,HastaHora,NumeroBloque"},
        {"LBLOQUE", "CodigoBloque,ContadorPresencia,ContadorAusencia"},
        {"INCIDENC", "Codigo,Descripcion,Imputable,HorasMaximoAno"},
        {"OPERARIO", "Codigo,Nombre,CodigoUsuario,TarifaHoraria,CodigoCalendario"},
        {"BONO", "NumeroBono,CodigoOperario,Fecha,Hora,NumeroParte,FechaFinal,HoraFinal,TiempoPrevisto,UnidadTiempo,"
                 "Tiempo,TipoTrabajo,Actividad,Cantidad"},
        {"PARAPRIM", "IdRegistro,ActANoControl,ActParadaImputable,ActParadaNoImputable"},
    };
    // Comparing the joined text is strict: a missing, extra or displaced column fails, not just an
    // absent one.
    EXPECT_EQ(Columnas(QStringLiteral("LECTURA")).join(u','), lectura.toUpper());
    EXPECT_EQ(Columnas(QStringLiteral("MARCAJE")).join(u','), marcaje.toUpper());
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.tabla);
        EXPECT_EQ(Columnas(QLatin1String(c.tabla)).join(u','), QString::fromLatin1(c.campos).toUpper());
    }
    // The parameters the day's hours and the working time read.
    const QStringList parametros = Columnas(QStringLiteral("PARAPRES"));
    // Only presence is asked here, so PARAPRES may hold other columns, in any order, without
    // failing.
    for (const char* p : {"DiasHorizonte", "DiasHorizonteHasta", "DepurarMarcajes", "ImputarNocturnasDiaSalida",
                          "ToleranciaHorarioEntrada", "MultiploHorasExtra", "MultiploHorasActividad",
                          "MultiploHorasIncidencia", "CuantificacionHoras", "RedondeoEntradas", "RedondeoSalidas",
                          "RedondeoIncidencias", "TiempoParadaEsPresencia", "ContarIncImputables",
                          "ContarIncNoImputables", "ListaContadores", "AjusteTiempoAHorario"})
        EXPECT_TRUE(parametros.contains(QString::fromLatin1(p).toUpper())) << p;
    // The readings and clockings are walked by operator, date and time.
    EXPECT_TRUE(Indices(QStringLiteral("LECTURA")).join(u',').contains(QLatin1String("CLAVE3")));
    // The match is on part of the joined names, so an index whose name merely contains CLAVE2,
    // such as one with a prefix, is accepted.
    EXPECT_TRUE(Indices(QStringLiteral("MARCAJE")).join(u',').contains(QLatin1String("CLAVE2")));
    EXPECT_TRUE(Indices(QStringLiteral("MARCAJE")).join(u',').contains(QLatin1String("CLAVE3")));
}

// The short tables must exist before the module is made, since the point is that it finds them and
// adds the columns they lack.
TEST_F(TablasPresenciaTest, ACompanyMadeBeforeGainsTheOperatorsCalendarAndTheIncidencesYearlyMaximum)
{
    Sql(QStringLiteral("CREATE TABLE OPERARIO (Codigo SMALLINT NOT NULL PRIMARY KEY, Nombre VARCHAR(40))"));
    Sql(QStringLiteral("CREATE TABLE INCIDENC (Codigo SMALLINT NOT NULL PRIMARY KEY, Descripcion VARCHAR(40), "
                       "Imputable VARCHAR(2))"));
    // This row shows that the table is extended in place: dropping and remaking OPERARIO would
    // also give the new column, but would lose Ana.
    Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (7, 'Ana')"));
    ASSERT_TRUE(TMDPresencia::CrearMDPresencia(inic.get()));
    EXPECT_TRUE(Columnas(QStringLiteral("OPERARIO")).contains(QLatin1String("CODIGOCALENDARIO")));
    EXPECT_TRUE(Columnas(QStringLiteral("INCIDENC")).contains(QLatin1String("HORASMAXIMOANO")));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Nombre FROM OPERARIO WHERE Codigo = 7")), QStringLiteral("Ana"));
}

} // namespace
