// The quality data module: its parameters row, the last calibration and the
// adjustment of the next calibration date of an equipment, the equipment due
// for calibration and the notice the main window shows at start.
#include "common/startup/TfMANTMENU.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "quality/RegistroCalidad.h"
#include "quality/TMDCalidad.h"
#include "tests/common/GENEINICFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QDateTime>
#include <memory>

namespace {

// A company database of the engine of the run with the central data module
// and the quality data module over it; today is Monday 15 June 2026.
class CalidadTest : public GENEINICTest {
protected:
    // Builds the chain the tests need: the configured connections, the company database, the
    // central data module over it, and the quality module last, since its creation reads and
    // writes PARACALI. The early return leaves the pointers null when the base fixture has skipped
    // the test.
    void SetUp() override
    {
        GENEINICTest::SetUp();
        if (IsSkipped())
            return;
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(2);
        modulo = std::make_unique<TModuloDatos>(inic.get());
        ModuloDatos = modulo.get();
        // The clock is set before the module is created and is static to the class, so it stays in
        // force until TearDown clears it.
        TMDCalidad::SetReloj([] { return QDate(2026, 6, 15); });
        md = TMDCalidad::CrearMDCalidad(inic.get());
    }
    void TearDown() override
    {
        // Deletes through the global and not through md, because a test may have recreated or
        // deleted the module itself. The destructor sets MDCalidad to null, so a second delete
        // here does nothing. It goes before modulo.reset(), as the quality module works over the
        // central one.
        delete MDCalidad;
        TMDCalidad::SetReloj({});
        InstalarPuertaPantallas(nullptr);
        modulo.reset();
        GENEINICTest::TearDown();
    }

    static QDateTime F(int Anio, int Mes, int Dia, int Hora = 0, int Minuto = 0)
    {
        return QDateTime(QDate(Anio, Mes, Dia), QTime(Hora, Minuto));
    }
    // An invalid date becomes a null QVariant, so the column is stored as NULL and not as some odd
    // date. This is how the tests get an equipment without a next date or not withdrawn.
    static QVariant Fecha(const QDateTime& Valor) { return Valor.isValid() ? QVariant(Valor) : QVariant(); }

    // Runs one statement with its ? values in order. The helpers below take an empty result of an
    // INSERT as success and other text as the error. A SELECT gives its columns as text joined by
    // "|", with dates as dd/mm/yyyy and NULL as nothing.
    QString Sql(const QString& Sentencia, const QVariantList& Valores = {})
    {
        return ModuloDatos->EjecutarSentenciaSQLParametros(Sentencia, QStringLiteral("Database"), QString(), Valores);
    }
    // The defaults describe an equipment in service, not locked, without warning days or interval.
    // Dias and Intervalo are QVariant so that a test can store NULL by passing QVariant().
    void Equipo(const QString& Codigo, const QDateTime& Proxima, const QVariant& Dias = 0,
                const QVariant& Intervalo = 0, const QString& Bloqueada = QStringLiteral("NO"),
                const QDateTime& Baja = QDateTime())
    {
        const QString r =
            Sql(QStringLiteral("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, FechaProximaCalibracion, "
                               "DiasAntelacion, IntervaloCalibracion, FechaProxCalBloqueada, FechaBaja) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {Codigo, QStringLiteral("Equipo ") + Codigo, Fecha(Proxima), Dias, Intervalo, Bloqueada, Fecha(Baja)});
        // ASSERT_EQ leaves this helper only, not the calling test, which goes on after a failed
        // insert. The code in the message tells which equipment it was.
        ASSERT_EQ(r, QString()) << Codigo.toStdString();
    }
    // Stores the record with plain SQL. Tests that expect the next date to move call
    // AjustaFechaProximaCalibracion themselves afterwards.
    void Calibracion(int Numero, const QDateTime& Dia, const QString& Equipo, const QString& Aceptado)
    {
        const QString r = Sql(QStringLiteral("INSERT INTO CALIBRAC (NumeroRegistro, Fecha, CodigoEquipo, Aceptado) "
                                             "VALUES (?, ?, ?, ?)"),
                              {Numero, Dia, Equipo, Aceptado});
        ASSERT_EQ(r, QString()) << Numero;
    }
    QString Proxima(const QString& Codigo)
    {
        return Sql(QStringLiteral("SELECT FechaProximaCalibracion FROM EQUIPO WHERE CodigoEquipo = ?"), {Codigo});
    }
    // Messages shown as "kind:text", for boxes answered headless.
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }
    // Call it before each step whose messages are checked: Shown keeps growing, so without
    // ClearShown the next Mostrados() would also return the boxes of the previous step. The
    // answers are used up in order, one for each box, warnings included.
    static void Responder(const QStringList& Respuestas)
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.ClearShown();
        mensajes.PresetAnswers(Respuestas);
    }

    std::unique_ptr<TModuloDatos> modulo;
    // Not an owner: TearDown deletes the module through MDCalidad. A test that creates the module
    // again must store the new pointer here.
    TMDCalidad* md = nullptr;
};

// Start of the prompt as Mostrados() gives it, with its kind "P:" in front; the tests add the
// equipment code at the end.
const QString kPregunta = QStringLiteral("P:Introduzca la Fecha de Próxima Calibración para el Equipo ");

TEST_F(CalidadTest, ParametersRowIsCreatedOnceWithTheDefaults)
{
    EXPECT_EQ(MDCalidad, md);
    ASSERT_TRUE(md->Parametros->Active());
    EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM PARACALI")), QStringLiteral("1"));
    // The expected text ends in "|" because the last column, DesdeFechaEvalProveedor, is left
    // without a value in the default row.
    EXPECT_EQ(Sql(QStringLiteral("SELECT IdRegistro, GenerarInfInspPedidoC, GenerarInfInspRecepcion, "
                                 "GenerarInfInspOF, GenerarInformesNC, ModoBusquedaCertificados, "
                                 "NivelCategoriaProveedorA, NivelCategoriaProveedorB, NivelCategoriaProveedorC, "
                                 "NivelCategoriaProveedorD, NotificarEquiposACalibrar, DesdeFechaEvalProveedor "
                                 "FROM PARACALI")),
              QStringLiteral("1|NO|NO|NO|NO|Trazabilidad N.Lote|90|80|70|0|NO|"));
    EXPECT_EQ(md->Parametro(QStringLiteral("ModoBusquedaCertificados")), QStringLiteral("Trazabilidad N.Lote"));
    // An unknown parameter name gives an empty string and not an error.
    EXPECT_EQ(md->Parametro(QStringLiteral("NoExiste")), QString());
    EXPECT_FALSE(md->NotificarEquiposACalibrar());

    // A row that exists is kept as it is, not written again.
    md->Parametros->Edit();
    md->Parametros->FieldByName(QStringLiteral("NotificarEquiposACalibrar"))->SetAsString(QStringLiteral("SI"));
    md->Parametros->Post();
    // Creates the module over a database that already has its row. The pointer is taken again
    // because the old one may no longer be the current module; the count below must still be 1 and
    // the "SI" must survive.
    md = TMDCalidad::CrearMDCalidad(inic.get());
    EXPECT_EQ(MDCalidad, md);
    EXPECT_TRUE(md->NotificarEquiposACalibrar());
    EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM PARACALI")), QStringLiteral("1"));

    // The destructor must clear the global, or TearDown would delete the same object twice.
    delete md;
    EXPECT_EQ(MDCalidad, nullptr);
    md = nullptr;
}

// For E1 the answer is record 2, of 15 May at 9:30, although it was not accepted and record 4 was
// stored after it with an earlier date. The time of day is kept. The date of E2, 20 June, lies
// after the test's today and counts all the same.
TEST_F(CalidadTest, LastCalibrationIsTheLatestRecordAcceptedOrNot)
{
    EXPECT_TRUE(fw::EsFechaVacia(md->FechaUltimaCalibracion(QStringLiteral("E1"))));
    Calibracion(1, F(2026, 3, 10), QStringLiteral("E1"), QStringLiteral("SI"));
    Calibracion(2, F(2026, 5, 15, 9, 30), QStringLiteral("E1"), QStringLiteral("NO"));
    Calibracion(3, F(2026, 6, 20), QStringLiteral("E2"), QStringLiteral("SI"));
    Calibracion(4, F(2026, 4, 1), QStringLiteral("E1"), QStringLiteral("SI"));
    EXPECT_EQ(md->FechaUltimaCalibracion(QStringLiteral("E1")), F(2026, 5, 15, 9, 30));
    EXPECT_EQ(md->FechaUltimaCalibracion(QStringLiteral("E2")), F(2026, 6, 20));
    EXPECT_TRUE(fw::EsFechaVacia(md->FechaUltimaCalibracion(QStringLiteral("X"))));
}

// The new date is the last calibration plus the interval in months: 15/03/2026 plus 12 gives
// 15/03/2027. When the target month is too short the day falls back to its end, so 31/01/2026 plus
// 1 gives 28/02/2026. An interval of 0 or NULL leaves the date of the last calibration itself.
TEST_F(CalidadTest, NextCalibrationFollowsTheLastOneUnlessLocked)
{
    const struct {
        const char* Equipo;
        QVariant Intervalo;
        const char* Bloqueada;
        QList<QDateTime> Calibraciones;
        const char* Esperada;
    } casos[] = {
        {"A12", 12, "NO", {F(2026, 3, 15, 10, 30)}, "15/03/2027"},
        {"A01", 1, "NO", {F(2026, 1, 31)}, "28/02/2026"},
        {"A00", 0, "NO", {F(2026, 5, 10)}, "10/05/2026"},
        {"ANULO", QVariant(), "NO", {F(2026, 5, 10)}, "10/05/2026"},
        // An older record stored later changes nothing: the latest rules.
        {"AVIEJA", 6, "NO", {F(2026, 3, 15), F(2026, 2, 1)}, "15/09/2026"},
        // A date fixed by hand never moves, with or without records.
        {"BLOQ", 12, "SI", {F(2026, 3, 15)}, "01/01/2030"},
        {"BLOQSIN", 12, "SI", {}, "01/01/2030"},
    };
    int numero = 0;
    for (const auto& c : casos) {
        const QString codigo = QString::fromLatin1(c.Equipo);
        // All the cases start at 01/01/2030, a date no calculation here produces, so a locked
        // equipment that keeps it has clearly not been touched.
        Equipo(codigo, F(2030, 1, 1), 0, c.Intervalo, QString::fromLatin1(c.Bloqueada));
        for (const QDateTime& dia : c.Calibraciones)
            Calibracion(++numero, dia, codigo, QStringLiteral("SI"));
    }
    Responder({});
    for (const auto& c : casos) {
        const QString codigo = QString::fromLatin1(c.Equipo);
        md->AjustaFechaProximaCalibracion(codigo);
        EXPECT_EQ(Proxima(codigo), QString::fromLatin1(c.Esperada)) << c.Equipo;
    }
    // An equipment that does not exist is left alone as well.
    md->AjustaFechaProximaCalibracion(QStringLiteral("NOEXISTE"));
    // No box may have appeared. BLOQSIN has no calibrations, which for an unlocked equipment would
    // open the prompt, so the lock must be looked at before asking; an unknown code must not ask
    // either.
    EXPECT_EQ(Mostrados(), QStringList());
}

TEST_F(CalidadTest, WithoutCalibrationsTheUserGivesTheDate)
{
    Equipo(QStringLiteral("E9"), F(2026, 1, 1));
    // Every box takes the next answer: the warning its acknowledgement.
    Responder({QStringLiteral("31/13/2026"), QStringLiteral("SI"), QStringLiteral("20/07/2026")});
    md->AjustaFechaProximaCalibracion(QStringLiteral("E9"));
    EXPECT_EQ(Proxima(QStringLiteral("E9")), QStringLiteral("20/07/2026"));
    EXPECT_EQ(
        Mostrados(),
        (QStringList{kPregunta + QStringLiteral("E9"),
                     QStringLiteral("A:¡La fecha de Fecha de Próxima Calibración es incorrecta! Repita por favor."),
                     kPregunta + QStringLiteral("E9")}));

    // An empty answer, or none, keeps the date and says it is not valid.
    for (const QString& respuesta : {QString(), QStringLiteral("<cancelar>")}) {
        // Unlike a malformed date, an empty or cancelled answer ends the matter: one prompt, one
        // warning with another text, and no second question, whatever the warning says about
        // repeating.
        Responder({respuesta});
        md->AjustaFechaProximaCalibracion(QStringLiteral("E9"));
        EXPECT_EQ(Proxima(QStringLiteral("E9")), QStringLiteral("20/07/2026"));
        EXPECT_EQ(Mostrados(),
                  (QStringList{kPregunta + QStringLiteral("E9"),
                               QStringLiteral("A:¡La fecha (u hora) introducida no es válida! Repita por favor.")}));
    }

    // Deleting the only record of an equipment asks again.
    Calibracion(1, F(2026, 6, 1), QStringLiteral("E9"), QStringLiteral("SI"));
    Sql(QStringLiteral("DELETE FROM CALIBRAC WHERE NumeroRegistro = ?"), {1});
    // The equipment is back to having no calibrations, so the prompt opens again. The two-digit
    // year 26 is read as 2026.
    Responder({QStringLiteral("01/08/26")});
    md->AjustaFechaProximaCalibracion(QStringLiteral("E9"));
    EXPECT_EQ(Proxima(QStringLiteral("E9")), QStringLiteral("01/08/2026"));
}

// An equipment is due when its next date minus its warning days is not after the date asked for.
// With 10 days, 25 June gives 15 June and is listed, while 26 June gives 16 June and is not. NULL
// days count as 0, and an equipment without a next date is left out.
TEST_F(CalidadTest, DueEquipmentAreThoseInServiceWithinTheirWarningDays)
{
    EXPECT_EQ(md->GetEquiposSinCalibrar(F(2026, 6, 15)), QString());
    Equipo(QStringLiteral("A1"), F(2026, 6, 1));
    Equipo(QStringLiteral("A0"), F(2026, 6, 1));
    Equipo(QStringLiteral("A2"), F(2026, 6, 15)); // due today
    Equipo(QStringLiteral("A3"), F(2026, 6, 25), 10); // warned ten days before
    Equipo(QStringLiteral("A4"), F(2026, 6, 26), 10); // not yet
    Equipo(QStringLiteral("A5"), F(2026, 5, 1), 0, 0, QStringLiteral("NO"), F(2026, 6, 1)); // withdrawn
    Equipo(QStringLiteral("A6"), QDateTime()); // no date
    Equipo(QStringLiteral("A7"), F(2026, 6, 10), QVariant()); // no warning days
    Equipo(QStringLiteral("A8"), F(2026, 8, 1));
    // Rows come by date and then by code, so A0 goes before A1 though it was stored later. They
    // are separated by a line break, with none after the last.
    EXPECT_EQ(md->GetEquiposSinCalibrar(F(2026, 6, 15)),
              QStringLiteral("01/06/2026|A0|Equipo A0\r\n01/06/2026|A1|Equipo A1\r\n10/06/2026|A7|Equipo A7\r\n"
                             "15/06/2026|A2|Equipo A2\r\n25/06/2026|A3|Equipo A3"));
    // On 31 May A5 was overdue and its withdrawal of 1 June was still to come, yet it is not
    // listed: having a withdrawal date is enough to leave it out, whatever that date is.
    EXPECT_EQ(md->GetEquiposSinCalibrar(F(2026, 5, 31)), QString());
}

TEST_F(CalidadTest, NoticeListsTheDueEquipment)
{
    EXPECT_EQ(TMDCalidad::TextoAvisoEquiposACalibrar(QString()), QString());
    // Only the first two bars of a row separate fields, so a description such as "Torno|CNC" keeps
    // its own. Each line of the notice ends in a line break, the last one too, unlike the rows it
    // is made from.
    EXPECT_EQ(TMDCalidad::TextoAvisoEquiposACalibrar(QStringLiteral("01/06/2026|A1|Prensa\r\n10/06/2026|A2|Torno|CNC")),
              QStringLiteral("Los siguientes equipos están pendientes de calibrar: \r\n\r\n"
                             "Fecha 01/06/2026: A1 - Prensa\r\nFecha 10/06/2026: A2 - Torno|CNC\r\n"));
    EXPECT_EQ(TMDCalidad::TituloAvisoEquiposACalibrar(), QStringLiteral("Equipos Pendientes de Calibrar"));
    EXPECT_EQ(TMDCalidad::OpcionesAvisoEquiposACalibrar(), QStringLiteral("Formato=450,328"));
}

// P1 is overdue and P2 is due since 13 June, seven days before its date; P3 is left out. The same
// window is shown again after each change, so the parameter and the due equipment must be read on
// each FormShow and not remembered.
TEST_F(CalidadTest, MainWindowShowsTheNoticeWhenTheParametersAskForIt)
{
    Equipo(QStringLiteral("P1"), F(2026, 6, 1));
    Equipo(QStringLiteral("P2"), F(2026, 6, 20), 7);
    Equipo(QStringLiteral("P3"), F(2026, 9, 1));
    const QString aviso = QStringLiteral("Los siguientes equipos están pendientes de calibrar: \r\n\r\n"
                                         "Fecha 01/06/2026: P1 - Equipo P1\r\nFecha 20/06/2026: P2 - Equipo P2\r\n");
    RegistrarModuloCalidad();
    RegistrarModuloCalidad(); // once per run
    EXPECT_EQ(TModuloDatosModulo::CreacionesRegistradas(), QStringList{QStringLiteral("MDCalidad")});

    QStringList vistos;
    // The handler writes to a local list by reference, so it must not be called after this test
    // ends. TearDown removes the gate for that reason as well, even if the test stops early.
    PuertaPantallasPrueba().OnMostrarDetalle = [&](const QString& Titulo, const QString& Texto, const QString&) {
        vistos << Titulo << Texto;
    };
    TfMANTMENU menu;
    menu.ArranqueAlMostrar = false;
    menu.FormShow(nullptr);
    EXPECT_EQ(vistos, QStringList()); // the parameters say "NO"

    md->Parametros->Edit();
    md->Parametros->FieldByName(QStringLiteral("NotificarEquiposACalibrar"))->SetAsString(QStringLiteral("SI"));
    md->Parametros->Post();
    menu.FormShow(nullptr);
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Equipos Pendientes de Calibrar"), aviso}));

    // Without a detail viewer the notice is an information message.
    InstalarPuertaPantallas(nullptr);
    Responder({});
    menu.FormShow(nullptr);
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("I:") + aviso});

    // Nothing due: no notice.
    TMDCalidad::SetReloj([] { return QDate(2026, 5, 1); });
    // On 1 May neither P1 nor P2 has reached its warning date, so the call returns false although
    // the parameter still says "SI".
    Responder({});
    EXPECT_FALSE(md->AvisoEquiposACalibrar());
    EXPECT_EQ(Mostrados(), QStringList());
    // The registered creations are kept outside the fixture, so they are dropped here to keep them
    // from reaching later tests.
    TModuloDatosModulo::OlvidarCreaciones();
}

// ---- Supplier category ----

// A supplier's receipts, their lines and the inspection reports, as the
// goods receipt and the inspection form leave them.
class CategoriaProveedorTest : public CalidadTest {
protected:
    // Lines are numbered from 1 in the order of Cantidades. Inspection reports refer to them as
    // "receipt/line", so "10/1" is the first line of receipt 10.
    void Entrada(int Numero, int Proveedor, const QDateTime& Dia, const QList<double>& Cantidades)
    {
        ASSERT_EQ(Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor) VALUES (?, ?, ?)"),
                      {Numero, Dia, Proveedor}),
                  QString());
        for (int i = 0; i < Cantidades.size(); ++i)
            ASSERT_EQ(Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad) "
                                         "VALUES (?, ?, 'A', ?)"),
                          {Numero, i + 1, Cantidades.at(i)}),
                      QString());
    }
    // Documento decides what is rated: "10/1" is a line of a receipt and "10" the whole receipt.
    // Puntos is stored as given, even outside 0 to 100; the limits are applied when the category
    // is worked out.
    void Informe(int Numero, const QString& Documento, int Puntos)
    {
        ASSERT_EQ(Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme, Fecha, NumeroDocumento, PuntosDemerito) "
                                     "VALUES (?, ?, ?, ?)"),
                      {Numero, F(2026, 6, 1), Documento, Puntos}),
                  QString());
    }
    // Returns the category letter and leaves the index in IQS. The default period covers 2026, up
    // to the start of 31 December.
    QString Categoria(int Proveedor, double& IQS, const QDateTime& Desde = QDateTime(QDate(2026, 1, 1), QTime()),
                      const QDateTime& Hasta = QDateTime(QDate(2026, 12, 31), QTime()))
    {
        return md->CategoriaProveedor(Proveedor, Desde, Hasta, IQS);
    }
};

TEST_F(CategoriaProveedorTest, LineReportsAndCleanLinesMakeTheIndex)
{
    double iqs = 0;
    // Nothing to rate.
    EXPECT_EQ(Categoria(7, iqs), QStringLiteral("?"));
    // An index of -1 together with "?" means there was nothing to rate, which tells it apart from
    // a real index.
    EXPECT_EQ(iqs, -1.0);

    // One line inspected with 40 points, one not inspected: (41 / 2) off 101.
    Entrada(10, 7, F(2026, 6, 1), {5, 3});
    Informe(1, QStringLiteral("10/1"), 40);
    // The line without a report counts as 1 point, hence 40 + 1 = 41 over two lines. The resulting
    // 80.5 lies between the default levels 80 and 90, so the category is B.
    EXPECT_EQ(Categoria(7, iqs), QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(iqs, 80.5);

    // Another supplier's receipts and reports, and reports of other
    // documents, change nothing; nor does a line without quantity.
    Entrada(11, 8, F(2026, 6, 1), {1});
    Informe(2, QStringLiteral("11/1"), 100);
    Informe(3, QStringLiteral("OF:10/1"), 100);
    // If the line with quantity 0 counted as clean, the average would be 42 / 3 = 14 and the index
    // 87 instead of 80.5.
    Entrada(12, 7, F(2026, 6, 2), {0});
    EXPECT_EQ(Categoria(7, iqs), QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(iqs, 80.5);

    // Outside the period nothing counts.
    EXPECT_EQ(Categoria(7, iqs, F(2026, 6, 3), F(2026, 12, 31)), QStringLiteral("?"));
    EXPECT_EQ(iqs, -1.0);
    // Both ends of the period are included.
    EXPECT_EQ(Categoria(7, iqs, F(2026, 6, 1), F(2026, 6, 1)), QStringLiteral("B"));
}

// The index is 101 minus the average points, each entry counting at least 1 and at most 100.
// Reports of the whole receipt are averaged on their own, without the lines: 0 and 10 points give
// (1 + 10) / 2 = 5.5 and an index of 95.5. With 150 points the index is 101 - 100 = 1.
TEST_F(CategoriaProveedorTest, WholeReceiptReportsAndBoundsOfThePoints)
{
    struct Caso {
        const char* Nombre;
        QList<double> Lineas;
        // The first part is added to the receipt number: "" gives the whole receipt, "/1" its
        // first line. Documents are compared as text, so "/99990" sorts after "/9999" and falls
        // outside the range of line reports; the whole-receipt report of 60 points then rules,
        // giving 41.
        QList<QPair<QString, int>> Informes; // document relative to the receipt, points
        double IQS;
    } casos[] = {
        {"no report: every line with quantity clean", {1, 2, 0}, {}, 100},
        {"a report of the whole receipt", {1, 2}, {{"", 20}}, 81},
        {"two reports of the whole receipt", {1}, {{"", 0}, {"", 10}}, 95.5},
        {"points above 100 count as 100", {1}, {{"/1", 150}}, 1},
        {"points below 0 count as 0", {1}, {{"/1", -5}}, 100},
        {"a report outside the lines still rates by line", {1, 1}, {{"/9999", 50}}, 100},
        {"a text after /9999 is outside the receipt's range", {1, 1}, {{"/99990", 50}, {"", 60}}, 41},
    };
    int registro = 100;
    int informe = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nombre);
        // Each case has a supplier of its own, numbered as its receipt. With a shared supplier the
        // receipts of earlier cases would enter the average.
        const int proveedor = registro;
        Entrada(registro, proveedor, F(2026, 6, 1), c.Lineas);
        for (const auto& [documento, puntos] : c.Informes)
            Informe(++informe, QString::number(registro) + documento, puntos);
        double iqs = 0;
        Categoria(proveedor, iqs);
        EXPECT_DOUBLE_EQ(iqs, c.IQS);
        ++registro;
    }
}

TEST_F(CategoriaProveedorTest, CategoryFollowsTheLevelsOfTheParameters)
{
    Entrada(10, 7, F(2026, 6, 1), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Nine clean lines and one with 100 points: (9 + 100) / 10 = 10.9, IQS 90.1.
    Informe(1, QStringLiteral("10/1"), 100);
    // A report with 0 points counts as 1, the same as a clean line without a report, so these nine
    // add 9 to the sum.
    for (int l = 2; l <= 10; ++l)
        Informe(l, QStringLiteral("10/") + QString::number(l), 0);
    // The index stays at 90.1 and the levels move around it. The category is the first level, from
    // A to D, that the index reaches: with 95, 93 and 90 that is C. When even D is above it, as
    // with 91, the result is "?".
    struct Caso {
        int A, B, C, D;
        const char* Categoria;
    } casos[] = {
        {90, 80, 70, 0, "A"}, {91, 90, 70, 0, "B"}, {95, 93, 91, 0, "D"}, {95, 93, 91, 91, "?"}, {95, 93, 90, 0, "C"}};
    for (const Caso& c : casos) {
        // The levels are changed in the open dataset and the module is not created again, so
        // CategoriaProveedor must read them on each call.
        md->Parametros->Edit();
        md->Parametros->FieldByName(QStringLiteral("NivelCategoriaProveedorA"))->SetAsFloat(c.A);
        md->Parametros->FieldByName(QStringLiteral("NivelCategoriaProveedorB"))->SetAsFloat(c.B);
        md->Parametros->FieldByName(QStringLiteral("NivelCategoriaProveedorC"))->SetAsFloat(c.C);
        md->Parametros->FieldByName(QStringLiteral("NivelCategoriaProveedorD"))->SetAsFloat(c.D);
        md->Parametros->Post();
        double iqs = 0;
        EXPECT_EQ(md->CategoriaProveedor(7, F(2026, 1, 1), F(2026, 12, 31), iqs), QLatin1String(c.Categoria))
            << c.A << ' ' << c.D;
        // The index is checked for the "?" case too: below all the levels it keeps its value and
        // does not turn into -1. The tolerance is there because 10.9 has no exact binary form.
        EXPECT_NEAR(iqs, 90.1, 1e-9);
    }
}

} // namespace
