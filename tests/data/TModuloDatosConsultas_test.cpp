// Queries run for the caller and inserts of record texts: the same row on
// both engines, whatever quotes, dates, decimals or empty values it holds.
#include "data/ResultadoConsulta.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "tests/data/ContextoDatosPrueba.h"

using fw::db::TColumnKind;

// Runs the data module's SQL calls against a real table on the engine of the run. Rows mostly go
// in as record texts through InsertSQL, a table name followed by Name=Value lines, and come back
// as joined text, as an open query or row by row through a visitor. The fixture creates MOV for
// each test and builds the queries. Failures show in two places, the result of the call and the
// list Mensajes().Shown, so tests that provoke several in a row clear or count that list between
// steps.
class ModuloDatosConsultas : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        // Returning from SetUp does not stop the test body, so the tests that touch the engine
        // begin with their own check.
        if (!preparado)
            return;
        // Tipo spells each column type for the engine in use. The default of Obs lets a test tell
        // a column left out of the INSERT, which reads "sin obs", from one written as empty.
        Ejecutar("CREATE TABLE MOV (Id " + Tipo(TColumnKind::Integer) + " PRIMARY KEY, Nombre "
                 + Tipo(TColumnKind::Text, 40) + ", Fecha " + Tipo(TColumnKind::DateTime) + ", Obs "
                 + Tipo(TColumnKind::Text, 40) + " DEFAULT 'sin obs', Importe " + Tipo(TColumnKind::Decimal, 12, 2)
                 + ", Notas " + Tipo(TColumnKind::Memo) + ")");
    }
    // The query comes back as a bare pointer that the caller must own; the tests put it straight
    // into a unique_ptr. An empty database name reaches the database that holds MOV.
    TZRBQuery* Consulta(const QString& sql, const QString& database = QString())
    {
        auto* q = new TZRBQuery(servicios.get());
        q->SetDatabaseName(database);
        q->SetSQLText(sql);
        return q;
    }
};

TEST_F(ModuloDatosConsultas, InsertSQLGuardaLosValoresTalCual)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The empty "Obs=" is left out of the INSERT, so the column takes its default. The date is
    // read day first, the comma is the decimal sign, and SustituirCRLF turns "·" into a line
    // break, as the reading of Notas below shows.
    EXPECT_TRUE(modulo->InsertSQL("MOV\r\nId=1\r\nNombre=O'Brien \"Jr\"\r\nFecha=05/03/2024 14:30\r\nObs=\r\n"
                                  "Importe=1234,5\r\nNotas=uno·dos",
                                  "", "SustituirCRLF"));
    // The same call with bare line feeds, an ISO date and a decimal point. The line without a name
    // before "=" is passed over, and with SustituirSubCRLF the ";" of Notas reads back as "·".
    EXPECT_TRUE(modulo->InsertSQL("MOV\nId=2\nFecha=2024-03-06\nImporte=0.25\nNotas=a;b\n=huérfano", "Database",
                                  "SustituirSubCRLF"));
    // Only the first "=" separates name from value, so Nombre becomes "A=B".
    EXPECT_TRUE(modulo->InsertADOSQL("MOV\r\nId=3\r\nNombre=A=B\r\nFecha=2024-03-07 08:15:30", "", ""));
    // Fields are joined by "|" and rows by CRLF. A null gives an empty field, a date at midnight
    // drops its time, and decimals come with a comma and no padding zeros: 0.25 reads "0,25".
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Id, Nombre, Fecha, Obs, Importe FROM MOV ORDER BY Id", "", ""),
              "1|O'Brien \"Jr\"|05/03/2024 14:30:00|sin obs|1234,5\r\n"
              "2||06/03/2024|sin obs|0,25\r\n"
              "3|A=B|07/03/2024 08:15:30|sin obs|");
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Notas FROM MOV WHERE Id = 1", "", ""), "uno\r\ndos");
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Notas FROM MOV WHERE Id = 2", "", ""), "a·b");
    // The date is stored as a date: it compares with a bound date.
    auto q = Empresa().Select("SELECT Id FROM MOV WHERE Fecha = ? ORDER BY Id",
                              {QDateTime(QDate(2024, 3, 5), QTime(14, 30))});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 1);
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(ModuloDatosConsultas, InsertSQLQueFalla)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EXPECT_TRUE(modulo->InsertSQL("MOV\r\nId=1", "", ""));
    EXPECT_FALSE(modulo->InsertSQL("MOV\r\nId=1", "", "Silenciosa")); // key violation
    EXPECT_FALSE(modulo->InsertSQL("MOV\r\nId=2\r\nImporte=mucho", "", "Silenciosa"));
    // An empty value is skipped, so this text leaves an INSERT without columns, which counts as a
    // failure.
    EXPECT_FALSE(modulo->InsertSQL("MOV\r\nObs=", "", "Silenciosa")); // no column left
    // Table and column names become part of the statement itself and cannot be bound like values,
    // so a name that carries SQL is refused. The count at the end shows that MOV still exists with
    // its single row.
    EXPECT_FALSE(modulo->InsertSQL("MOV; DROP TABLE MOV\r\nId=3", "", "Silenciosa"));
    EXPECT_FALSE(modulo->InsertSQL("MOV\r\nId) VALUES (9); --=3", "", "Silenciosa"));
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
    EXPECT_FALSE(modulo->InsertSQL("MOV\r\nId=1", "", ""));
    // One failure tells two messages, the first of them with the reason. The silent calls above
    // added none, so both belong to the last call.
    ASSERT_EQ(Mensajes().Shown.size(), 2);
    EXPECT_TRUE(Mensajes().Shown[0].Texto.startsWith("Error. No es posible ejecutar la sentencia SQL. Motivo: "));
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT COUNT(*) FROM MOV", "", ""), "1");
}

TEST_F(ModuloDatosConsultas, InsertSQLCreaLaTablaQueFalta)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The columns the test services give PMPARTEO when the module asks for the missing table. The
    // insert then goes through in the same call, after exactly one request.
    servicios->Estructuras["PMPARTEO"] = "NumeroParte " + Tipo(TColumnKind::Integer) + ", TipoOperacion "
                                         + Tipo(TColumnKind::Text, 20) + ", Alta " + Tipo(TColumnKind::DateTime);
    EXPECT_TRUE(modulo->InsertSQL("PMPARTEO\r\nNumeroParte=120\r\nTipoOperacion=Interna\r\nAlta=01/02/2024", "", ""));
    ASSERT_EQ(servicios->Peticiones.size(), 1);
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT NumeroParte, TipoOperacion, Alta FROM PMPARTEO", "", ""),
              "120|Interna|01/02/2024");
}

TEST_F(ModuloDatosConsultas, EjecutarQueryAbreOEjecuta)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_TRUE(modulo->InsertSQL("MOV\r\nId=1\r\nNombre=Uno", "", ""));
    // The comparison with 'NULL' is rewritten as IS NULL before running, as the check of the text
    // below shows. Row 1 has "sin obs" in Obs, so it is found by its Id alone.
    std::unique_ptr<TZRBQuery> q(Consulta("SELECT Id, Nombre FROM MOV WHERE Obs='NULL' OR Id = ? ORDER BY Id"));
    q->Params = {1};
    EXPECT_TRUE(modulo->EjecutarQuery(q.get(), ""));
    ASSERT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("Nombre")->AsString(), "Uno");
    EXPECT_TRUE(q->SQLText().contains("Obs IS NULL "));

    // Blanks before the SELECT: executed, not opened.
    std::unique_ptr<TZRBQuery> b(Consulta("  SELECT Id FROM MOV", "DatabaseGeneral"));
    b->SetDatabaseName("");
    // True means here that the statement ran; the query stays closed because its text does not
    // begin with SELECT.
    EXPECT_TRUE(modulo->EjecutarQuery(b.get(), ""));
    EXPECT_FALSE(b->Active());

    // The change is read back below through an empty database name, so both names lead to the same
    // MOV.
    std::unique_ptr<TZRBQuery> u(Consulta("UPDATE MOV SET Nombre = 'Dos' WHERE Id = 1", "?EMPRESA01"));
    EXPECT_TRUE(modulo->EjecutarQuery(u.get(), "ExecSQL"));
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Nombre FROM MOV", "", ""), "Dos");
}

TEST_F(ModuloDatosConsultas, EjecutarQueryFallaOCreaLaTabla)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    std::unique_ptr<TZRBQuery> f(Consulta("SELECT Nada FROM MOV"));
    EXPECT_FALSE(modulo->EjecutarQuery(f.get(), "Open,Silencio"));
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
    // With a transaction open, a failed statement must also mark it as having errors, which is
    // checked after the messages.
    servicios->SetTransaccionIniciada(true);
    EXPECT_FALSE(modulo->EjecutarQuery(f.get(), ""));
    ASSERT_EQ(Mensajes().Shown.size(), 2);
    EXPECT_TRUE(Mensajes().Shown[0].Texto.startsWith("¡No es posible ejecutar la sentencia SQL. Motivo: "));
    EXPECT_EQ(Mensajes().Shown[1].Texto, "Hay un error en la siguiente Sentencia SQL: \r\nSELECT Nada FROM MOV");
    EXPECT_TRUE(servicios->TransaccionConErrores());

    // NUEVA does not exist yet: the first failure leads to one creation request, and the query is
    // then opened without the caller having to repeat it.
    std::unique_ptr<TZRBQuery> n(Consulta("SELECT Codigo FROM NUEVA"));
    EXPECT_TRUE(modulo->EjecutarQuery(n.get(), "Open"));
    EXPECT_TRUE(n->Active());
    EXPECT_EQ(servicios->Peticiones.size(), 1);
}

TEST_F(ModuloDatosConsultas, RecorrerSentenciaDaLasFilasDeFilasSentenciaSinGuardarlas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_TRUE(modulo->InsertSQL("MOV\nId=1\nNombre=Ana\nFecha=2024-03-05 14:30\nImporte=12.5\nNotas=uno", "", ""));
    ASSERT_TRUE(modulo->InsertSQL("MOV\nId=2\nNombre=Ana\nFecha=2024-03-07\nImporte=0.25", "", ""));
    ASSERT_TRUE(modulo->InsertSQL("MOV\nId=3\nObs=otra", "", ""));
    // Declared columns with nulls, and computed ones (no declared kind on
    // SQLite): the same values, dates as dates.
    for (const QString sql :
         {QStringLiteral("SELECT Id, Nombre, Fecha, Obs, Importe, Notas FROM MOV WHERE Id >= ? ORDER BY Id"),
          QStringLiteral("SELECT Nombre, MIN(Fecha) AS Primera, MAX(Fecha) AS Ultima, SUM(Importe) AS Total, COUNT(*) "
                         "AS Cuantas FROM MOV WHERE Id >= ? GROUP BY Nombre ORDER BY Nombre")}) {
        const QList<QVariantList> filas = modulo->FilasSentencia(sql, {1});
        // Three rows have Id >= 1. Grouped by Nombre they make two: "Ana" with two rows, and the
        // null name with one. Stopping here on a mismatch also keeps first() below from being
        // called on an empty list.
        ASSERT_EQ(filas.size(), sql.contains("GROUP") ? 2 : 3) << qPrintable(sql);
        // The visitor receives a bare pointer to the first value of the row, without a length, so
        // the column count has to be known beforehand.
        const int columnas = int(filas.first().size());
        QList<QVariantList> recorridas;
        // Each row is copied inside the visit, from v up to v + columnas, rather than keeping the
        // pointer for later.
        ASSERT_TRUE(RecorrerSentencia(*modulo, sql, {1},
                                      [&](const QVariant* v) { recorridas.append(QVariantList(v, v + columnas)); }));
        ASSERT_EQ(recorridas.size(), filas.size());
        for (qsizetype f = 0; f < filas.size(); ++f)
            for (int c = 0; c < columnas; ++c) {
                EXPECT_EQ(recorridas[f][c], filas[f][c]) << qPrintable(sql) << " " << f << " " << c;
                // Equality of variants can hold between different numeric types, so validity is
                // compared apart, and the exact type as well for dates and texts.
                EXPECT_EQ(recorridas[f][c].isValid(), filas[f][c].isValid()) << f << " " << c;
                if (filas[f][c].typeId() == QMetaType::QDateTime || filas[f][c].typeId() == QMetaType::QString)
                    EXPECT_EQ(recorridas[f][c].typeId(), filas[f][c].typeId()) << f << " " << c;
            }
    }
    // A statement that fails hands nothing and says so.
    int visitadas = 0;
    EXPECT_FALSE(RecorrerSentencia(
        *modulo, "SELECT Nada FROM MOV", {}, [&](const QVariant*) { ++visitadas; }, "Open,Silencio"));
    EXPECT_EQ(visitadas, 0);
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(ModuloDatosConsultas, ValoresLeidosEnCrudoComoLosDeLeerResultadoConsulta)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_TRUE(modulo->InsertSQL("MOV\nId=1\nNombre=Ana\nFecha=2024-03-05 14:30\nImporte=12.5\nNotas=uno", "", ""));
    ASSERT_TRUE(modulo->InsertSQL("MOV\nId=2\nNombre=Ñandú\nFecha=2024-03-07\nImporte=0.1", "", ""));
    // Written with plain SQL because InsertSQL leaves empty values out: this row needs real empty
    // texts beside a null, and a whole number in the decimal column.
    Ejecutar("INSERT INTO MOV (Id, Nombre, Obs, Importe, Notas) VALUES (3, NULL, '', 7, '')");
    // Declared columns (nulls, empty texts, a memo, dates, decimals, a
    // whole number in a decimal column) and computed ones typed by the kinds
    // given: each raw value made into the value the query gives.
    using K = TColumnKind;
    // The CASE columns have no declared type of their own and give null on some rows: the first
    // one on row 1, the second on row 3.
    const QString sql = QStringLiteral(
        "SELECT Id, Nombre, Fecha, Obs, Importe, Notas, CASE WHEN Id > 1 THEN Fecha END, CASE WHEN Id < 3 THEN "
        "Importe END, CASE WHEN Id > 1 THEN Obs END FROM MOV WHERE Id >= ? ORDER BY Id");
    // One kind per column of the SELECT, in the same order. The size of this list is also the
    // number of raw values read per row below, so the two must change together.
    const QList<K> clases = {K::Integer, K::Text,     K::DateTime, K::Text, K::Decimal,
                             K::Memo,    K::DateTime, K::Decimal,  K::Text};
    const TResultadoConsulta leidas = LeerResultadoConsulta(Empresa(), sql, {1}, clases);
    ASSERT_EQ(leidas.Filas.size(), 3);
    QList<QVariantList> crudas;
    RecorrerCrudoConsulta(Empresa(), sql, {1}, int(clases.size()), [&](const fw::db::TRawValue* v) {
        QVariantList fila;
        // The raw values are converted during the visit, with the dialect of the connection and
        // the kind given for the column.
        for (int c = 0; c < clases.size(); ++c)
            fila << ValorCrudoDeClaseConsulta(Empresa().Dialect(), v[c], clases.at(c));
        crudas << fila;
    });
    ASSERT_EQ(crudas.size(), leidas.Filas.size());
    for (qsizetype f = 0; f < crudas.size(); ++f)
        for (int c = 0; c < clases.size(); ++c) {
            const QVariant& esperado = leidas.Filas[f][c];
            EXPECT_EQ(crudas[f][c], esperado) << f << " " << c;
            // Null is compared apart from the value, and the type only where there is a value,
            // since a null's type says nothing about the data.
            EXPECT_EQ(crudas[f][c].isNull(), esperado.isNull()) << f << " " << c;
            if (!esperado.isNull())
                EXPECT_EQ(crudas[f][c].typeId(), esperado.typeId()) << f << " " << c;
        }
    // Indexes start at zero: row 2 is Id 3, and column 3 is Obs.
    EXPECT_EQ(crudas[2][3], QVariant(QString(""))); // empty, not null
    EXPECT_FALSE(crudas[2][1].isValid());
    EXPECT_EQ(crudas[1][4].toDouble(), 0.1);
    EXPECT_EQ(crudas[0][2].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    // A statement the engine refuses is thrown, nothing handed.
    int visitadas = 0;
    // Unlike RecorrerSentencia, which returns false, the raw reading lets the engine's error out
    // as an exception.
    EXPECT_THROW(RecorrerCrudoConsulta(Empresa(), "SELECT Nada FROM MOV", {}, 1,
                                       [&](const fw::db::TRawValue*) { ++visitadas; }),
                 fw::db::TDbException);
    EXPECT_EQ(visitadas, 0);
}

TEST_F(ModuloDatosConsultas, EjecutarQueryTemporal)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Gives the test services the columns of NOMBTTEM, a table the temporary mode uses and the
    // fixture does not create.
    servicios->Estructuras["NOMBTTEM"] = "Contador " + Tipo(TColumnKind::Integer)
                                         + " PRIMARY KEY, "
                                           "NombreTablaTemporalOrg "
                                         + Tipo(TColumnKind::Text, 255) + ", NombreTablaTemporal "
                                         + Tipo(TColumnKind::Text, 60);
    ASSERT_TRUE(modulo->InsertSQL("MOV\r\nId=1\r\nNombre=Uno\r\nFecha=05/03/2024\r\nImporte=1,5", "", ""));
    ASSERT_TRUE(modulo->InsertSQL("MOV\r\nId=2\r\nNombre=Dos", "", ""));
    std::unique_ptr<TZRBQuery> q(Consulta("SELECT Id, Nombre, Fecha, Importe FROM MOV WHERE Id > ?"));
    // The parameter must count when the temporary table is filled: with 0 both rows pass, which
    // gives the two records expected.
    q->Params = {0};
    EXPECT_TRUE(modulo->EjecutarQuery(q.get(), "Open,Temporal"));
    ASSERT_TRUE(q->Active());
    // Afterwards the query no longer holds its own SELECT but reads the temporary table, where
    // dates and decimals keep their types.
    EXPECT_EQ(q->SQLText(), "SELECT * FROM GENERAL.TEMP000001_ModuloDat");
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName("Fecha")->AsString(), "05/03/2024");
    EXPECT_EQ(q->FieldByName("Importe")->AsFloat(), 1.5L);
    // The last request is taken because others may come before it in the same call.
    const TPeticionCreacion& p = servicios->Peticiones.last();
    EXPECT_EQ(p.Database, "?GENERAL");
    EXPECT_TRUE(p.ArchivoCfg.startsWith("Tabla Temporal 0\r\n/C/1/"));
}

// Needs no engine: SetTextHora is static and hands its result back through the second argument. An
// hour alone gains minutes and seconds, an empty text becomes midnight, and "08:30" passes
// unchanged.
TEST_F(ModuloDatosConsultas, ManejadoresDeTexto)
{
    const struct {
        const char* Entrada;
        const char* Salida;
    } casos[] = {{"8", "8:00:00"}, {"", "00:00:00"}, {"08:30", "08:30"}};
    for (const auto& c : casos) {
        QString r;
        TModuloDatos::SetTextHora(c.Entrada, r);
        EXPECT_EQ(r, c.Salida) << c.Entrada;
    }
}

namespace {

// A plain query whose connection fails, the first Fallos times it runs,
// without saying why; it notes the limit of every run.
class TConsultaConexionInestable : public TZRBQuery {
public:
    using TZRBQuery::TZRBQuery;
    // Set by the test before running. It goes on falling below zero on later runs, which then
    // succeed as well.
    int Fallos = 0;
    QList<int> Limites;

protected:
    void InternalOpen() override
    {
        // Noted before the possible failure, so that runs that fail are counted too; the values
        // are in milliseconds.
        Limites << TiempoEspera;
        // The test reads the old value and then subtracts: with Fallos = 1 the first run sees 1
        // and throws, the second sees 0 and opens.
        if (Fallos-- > 0) {
            fw::db::TDbError e;
            e.Class = fw::db::TDbErrorClass::ConnectionFailed;
            e.Text = QStringLiteral("conexión perdida");
            throw fw::db::TDbException(e);
        }
        TZRBQuery::InternalOpen();
    }
};

} // namespace

TEST_F(ModuloDatosConsultas, UnaConsultaPlanaTomaSuTiempoDeEsperaPreguntaYSigueSinLimite)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // A second of "TimeOut=" lasts a millisecond here, so that the statement
    // outlasts its limit on any machine; without limit it ends.
    TModuloDatos::SetMilisegundosPorSegundoConsultaPlana(1);
    // Used only for its deleter, which puts the scale back even when an ASSERT leaves the test
    // early. The pointer must not be null or the deleter would not run, so it holds "this", which
    // the deleter ignores.
    const std::unique_ptr<void, void (*)(void*)> restablecer(
        this, [](void*) { TModuloDatos::SetMilisegundosPorSegundoConsultaPlana(0); });
    const bool pg = fwtest::UsingPostgres();
    // Both statements take far longer than the 5 ms that "TimeOut=5" means here: PostgreSQL sleeps
    // 200 ms, and SQLite counts a recursive series from 1 to 400000, hence the two expected values
    // of N.
    std::unique_ptr<TZRBQuery> q(
        Consulta(pg ? "SELECT 7 AS N FROM (SELECT pg_sleep(0.2)) AS espera"
                    : "SELECT N FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                      "WHERE x < 400000) SELECT COUNT(*) AS N FROM c) AS cuenta"));
    q->Plana = true;
    const QString filas = pg ? "7" : "400000";
    const QString pregunta = "C:El tiempo de espera para la consulta se ha agotado. ¿Desea continuar en cualquier "
                             "caso con el proceso?. Puede llevar un tiempo.";
    // Joins type and text of each message, so the "C:" at the start of the expected question is
    // its type.
    auto mostrados = [] {
        QStringList r;
        for (const auto& m : Mensajes().Shown)
            r << m.Tipo + ':' + m.Texto;
        return r;
    };

    // "NO": nothing more, false; "Silencio": not even the question.
    Mensajes().PresetAnswers({"NO"});
    EXPECT_FALSE(modulo->EjecutarQuery(q.get(), "TimeOut=5,Open"));
    EXPECT_EQ(mostrados(), QStringList{pregunta});
    EXPECT_FALSE(q->Active());
    Mensajes().ClearShown();
    EXPECT_FALSE(modulo->EjecutarQuery(q.get(), "Open,TimeOut=5,Silencio"));
    EXPECT_TRUE(mostrados().isEmpty()) << mostrados().join('\n').toStdString();

    // "SI": the same statement again, without limit, to its end.
    Mensajes().PresetAnswers({"SI"});
    EXPECT_TRUE(modulo->EjecutarQuery(q.get(), "TimeOut=5"));
    EXPECT_EQ(mostrados(), QStringList{pregunta});
    ASSERT_TRUE(q->Active());
    EXPECT_EQ(q->FieldByName("N")->AsString(), filas);
    // Zero means no limit, and the query keeps it after the second run.
    EXPECT_EQ(q->TiempoEspera, 0);

    // No "TimeOut=" (or not a number): no limit, no question.
    Mensajes().ClearShown();
    for (const char* modo : {"", "TimeOut=abc"}) {
        EXPECT_TRUE(modulo->EjecutarQuery(q.get(), modo)) << modo;
        EXPECT_EQ(q->FieldByName("N")->AsString(), filas);
    }
    EXPECT_TRUE(mostrados().isEmpty()) << mostrados().join('\n').toStdString();
}

TEST_F(ModuloDatosConsultas, UnaConsultaPlanaCuyaConexionFallaSeEjecutaUnaVezMasSinLimite)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_TRUE(modulo->InsertSQL("MOV\r\nId=1\r\nNombre=Uno", "", ""));
    TConsultaConexionInestable q(servicios.get());
    q.SetSQLText("SELECT Nombre FROM MOV");
    q.Plana = true;
    q.Fallos = 1;
    EXPECT_TRUE(modulo->EjecutarQuery(&q, "TimeOut=30"));
    // Thirty seconds at the usual scale are 30000 ms for the first run; the repeat goes with 0. A
    // failure mended by the repeat is not told, so no message is expected.
    EXPECT_EQ(q.Limites, (QList<int>{30000, 0}));
    EXPECT_EQ(q.FieldByName("Nombre")->AsString(), "Uno");
    EXPECT_TRUE(Mensajes().Shown.isEmpty());

    // Failing again: told once, not tried a third time.
    q.Fallos = 2;
    // The limits of the first part would otherwise be counted with those of this call.
    q.Limites.clear();
    EXPECT_FALSE(modulo->EjecutarQuery(&q, ""));
    EXPECT_EQ(q.Limites.size(), 2);
    ASSERT_EQ(Mensajes().Shown.size(), 2);
    EXPECT_EQ(Mensajes().Shown[0].Texto, "¡No es posible ejecutar la sentencia SQL. Motivo: conexión perdida");
    EXPECT_EQ(Mensajes().Shown[1].Texto, "Hay un error en la siguiente Sentencia SQL: \r\nSELECT Nombre FROM MOV");
}

TEST_F(ModuloDatosConsultas, LosParametrosConNombreDeUnaConsultaPlana)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_TRUE(modulo->InsertSQL("MOV\r\nId=1\r\nNombre=Uno", "", ""));
    ASSERT_TRUE(modulo->InsertSQL("MOV\r\nId=2\r\nNombre=Dos", "", ""));
    std::unique_ptr<TZRBQuery> q(Consulta("SELECT Id FROM MOV WHERE Nombre = ? AND Id > ?"));
    q->Plana = true;
    // Each call adds a named description and a place in Params. The order of the calls ties each
    // parameter to its "?": Nombre to the first, Desde to the second.
    TModuloDatos::CrearParametro(q.get(), "Nombre", TDireccionParametro::Entrada, TColumnKind::Text, 40);
    TModuloDatos::CrearParametro(q.get(), "Desde", TDireccionParametro::Entrada, TColumnKind::Integer, 0);
    ASSERT_EQ(q->Parametros.size(), 2);
    EXPECT_EQ(q->Parametros[0].Nombre, "Nombre");
    EXPECT_EQ(q->Parametros[1].Tipo, TColumnKind::Integer);
    EXPECT_EQ(q->Parametros[0].Tamano, 40);
    EXPECT_EQ(q->Params.size(), 2);
    // Names are found without regard to case, and the reference returned is written directly. The
    // values are set in the opposite order to the "?", so the right row shows that the position
    // comes from the creation.
    q->ValorParametro("desde") = 1;
    q->ValorParametro("NOMBRE") = "Dos";
    EXPECT_TRUE(modulo->EjecutarQuery(q.get(), ""));
    EXPECT_EQ(q->FieldByName("Id")->AsInteger(), 2);
    // An unknown name throws instead of adding a parameter that no "?" would take.
    EXPECT_THROW(q->ValorParametro("Otro"), fw::dataset::TDataSetError);
}
