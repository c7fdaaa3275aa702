// A finished inspection carried back to what it inspected: the posted work
// report of an operation (and its undoing), the correction of a receipt of
// countable pieces or the transfer of its good pieces, and the completion
// of a report's open lines.
#include "platform/db/ValoresLeidos.h"
#include "platform/widgets/TfGENEMENS.h"
#include "quality/TMDCalidad.h"
#include "tests/fixtures/TestDb.h"
#include "tests/production/ProduccionFixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Order 12: operation 20 (component C, operation 3, process P1) is
// internal, 30 external. Operator 5 costs 20 an hour.
class AplicarInspeccionTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        calidad = TMDCalidad::CrearMDCalidad(inic.get());
        // Without batches: posting's receipts would ask for one.
        Controles(QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("SI"));
        // Posting receives the pieces into the order's warehouse.
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Situacion, CodigoAlmacen) "
                           "VALUES (12, 'A', 10, 'Abierta', 'SAL')"));
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, "
                           "CodigoProceso, TipoOperacion, Cantidad) VALUES (12, 20, 'C', 3, 'P1', 'Interna', 10), "
                           "(12, 30, 'C', 4, 'P2', 'Externa', 10)"));
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria) VALUES (5, 'Ana', 20)"));
    }
    void TearDown() override
    {
        delete MDCalidad;
        ProduccionTest::TearDown();
    }
    void Inspeccion(int Numero, const QString& Documento, int Operario, const QString& Grado,
                    const QString& Contables = QStringLiteral("SI"))
    {
        Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, Fecha, Cantidad, CantidadDefectuosas, "
                           "CantidadRecuperable, PiezasContables, Importe, Tiempo, CodigoOperario, GradoAvance, "
                           "Estado) VALUES (?, ?, ?, 8, 2, 1, ?, 30, 1.5, ?, ?, 'Terminado')"),
            {Numero, Documento, F(2026, 6, 10), Contables, Operario, Grado});
    }
    QString Partes()
    {
        return Filas(QStringLiteral("SELECT CodigoOperario, TarifaOperario, TiempoOperario, Importe, NumeroOrden, "
                                    "NumeroSecuencia, CodigoProceso, CodigoComponente, NumeroOperacion, "
                                    "CantidadTerminada, CantidadDefectuosas, CantidadRecuperable, GradoAvance, "
                                    "PiezasContables, NumeroInformeInspeccion FROM PARTE ORDER BY NumeroParte"));
    }
    QString Cabecera(int Numero)
    {
        return Filas(QStringLiteral("SELECT NumeroDocumento, CodigoOperario, GradoAvance FROM INSPECC "
                                    "WHERE NumeroInforme = ?"),
                     {Numero});
    }
    int Movimiento(const QString& Articulo, const QString& Almacen, int Documento, int Linea, double Cantidad)
    {
        TDatosMovimiento m;
        m.CodigoArticulo = Articulo;
        m.Fecha = QDate(2026, 6, 3);
        m.Hora = QTime(8, 0);
        m.TipoMovimiento = QStringLiteral("EC");
        m.CodigoAlmacen = Almacen;
        m.Cantidad = Cantidad;
        m.Precio = 2;
        m.Importe = 2 * Cantidad;
        m.NumeroDocumento = Documento;
        m.LineaDocumento = Linea;
        int numero = 0;
        QString error;
        EXPECT_TRUE(md->InsertarMovimiento(m, numero, error)) << error.toStdString();
        return numero;
    }

    TMDCalidad* calidad = nullptr;
};

// An internal operation without grade, "SI" to finishing it: a posted work
// report of the operator at his rate for the report's time, grade "3",
// which the report keeps; the ordinary report of the operation stops
// counting its pieces. Undoing it with no previous data takes away the
// report of the report's own operator and day.
TEST_F(AplicarInspeccionTest, AnInternalOperationGetsAPostedWorkReport)
{
    Parte({.Numero = 1,
           .Orden = 12,
           .Secuencia = 20,
           .Componente = QStringLiteral("C"),
           .NumeroOperacion = 3,
           .Dia = F(2026, 6, 9),
           .Terminada = 4});
    Inspeccion(1, QStringLiteral("OF:12/20"), 5, QString());
    Responder({QStringLiteral("SI")});
    mdp->ActualizaInspeccion(1);
    EXPECT_EQ(Mostrados(), QStringList({QStringLiteral("C:¿Desea que la operación queda terminada?")}));
    EXPECT_EQ(Partes(), QStringLiteral("1|0|0|0|12|20||C|3|4|0|0|2|NO|0;"
                                       "5|20|1.5||12|20|P1|C|3|8|2|1|3|SI|1"));
    EXPECT_EQ(Cabecera(1), QStringLiteral("OF:12/20|5|3"));

    Responder({});
    mdp->DesactualizaInspeccion(1, QString());
    EXPECT_EQ(Partes(), QStringLiteral("1|0|0|0|12|20||C|3|4|0|0|2|NO|0"));
    EXPECT_TRUE(Mostrados().isEmpty());
}

// An external operation of a report without operator: a wrong code is told
// and asked again; the work report is by nobody at the report's amount,
// without rate or time, grade "2" on "NO".
TEST_F(AplicarInspeccionTest, AnExternalOperationCostsTheReportsAmount)
{
    Inspeccion(2, QStringLiteral("OF:12/30"), 0, QString());
    // The warning takes an answer of its own.
    Responder({QStringLiteral("77"), QString(), QStringLiteral("5"), QStringLiteral("NO")});
    mdp->ActualizaInspeccion(2);
    EXPECT_EQ(Mostrados(), QStringList({QStringLiteral("P:Introduzca el Código de Operario: "),
                                        QStringLiteral("A:¡No existe el operario!"),
                                        QStringLiteral("P:Introduzca el Código de Operario: "),
                                        QStringLiteral("C:¿Desea que la operación queda terminada?")}));
    EXPECT_EQ(Partes(), QStringLiteral("0|||30|12|30|P2|C|4|8|2|1|2|SI|2"));
    EXPECT_EQ(Cabecera(2), QStringLiteral("OF:12/30|5|2"));
    // An external operation's report is undone by operator 0.
    mdp->DesactualizaInspeccion(2, QStringLiteral("CodigoOperario=5\r\nFecha=2026-06-10"));
    EXPECT_EQ(Partes(), QString());
    // Without an answer to the operator question nothing is applied.
    Sql(QStringLiteral("UPDATE INSPECC SET CodigoOperario = 0"));
    Responder({});
    mdp->ActualizaInspeccion(2);
    EXPECT_EQ(Partes(), QString());
    EXPECT_EQ(Cabecera(2), QStringLiteral("OF:12/30|0|2"));
}

// Receipts of article X: without countable pieces only the operator and
// grade are kept; ordinary goods keep their line and the good pieces leave
// the quality warehouse; goods received for operation 20 are corrected to
// the good quantity, line, movement, material report and its movement,
// with no transfer.
TEST_F(AplicarInspeccionTest, AReceiptIsCorrectedOrItsGoodPiecesTransferred)
{
    Sql(QStringLiteral("UPDATE PARAALMA SET AlmacenCalidad = 'CAL'"));
    Articulo(QStringLiteral("X"));
    Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, CodigoProveedor, Fecha) VALUES (40, 9, ?)"),
        {F(2026, 6, 3)});
    const int m1 = Movimiento(QStringLiteral("X"), QStringLiteral("CAL"), 40, 1, 10);
    const int m2 = Movimiento(QStringLiteral("X"), QStringLiteral("SAL"), 40, 2, 10);
    const int m3 = Movimiento(QStringLiteral("X"), QStringLiteral("SAL"), 12, 1, -10);
    Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Destino, "
                       "NumeroMovimiento) VALUES (40, 1, 'X', 10, '', ?), (40, 2, 'X', 10, 'OF:12/20', ?)"),
        {m1, m2});
    Sql(QStringLiteral("INSERT INTO PARTMAT (NumeroOrden, CodigoComponente, Linea, CodigoMaterial, NumeroOperacion, "
                       "Fecha, Cantidad, NumeroMovimiento) VALUES (12, 'C', 1, 'X', 3, ?, 10, ?)"),
        {F(2026, 6, 3), m3});
    const auto recepcion = [&] {
        return Filas(QStringLiteral("SELECT Cantidad FROM LENTRADA ORDER BY Linea")) + u'#'
               + Filas(QStringLiteral("SELECT Cantidad FROM MOVIMTO WHERE Numero IN (?, ?, ?) ORDER BY Numero"),
                       {m1, m2, m3})
               + u'#' + Filas(QStringLiteral("SELECT Cantidad FROM PARTMAT")) + u'#'
               + Filas(QStringLiteral("SELECT TipoMovimiento, CodigoAlmacen, Cantidad FROM MOVIMTO "
                                      "WHERE Observaciones = 'II:3' ORDER BY Numero"));
    };
    Responder({});
    Inspeccion(3, QStringLiteral("40/1"), 5, QStringLiteral("3"), QStringLiteral("NO"));
    mdp->ActualizaInspeccion(3);
    EXPECT_EQ(recepcion(), QStringLiteral("10;10#10;10;-10#10#"));

    Sql(QStringLiteral("UPDATE INSPECC SET PiezasContables = 'SI'"));
    mdp->ActualizaInspeccion(3);
    EXPECT_EQ(recepcion(), QStringLiteral("10;10#10;10;-10#10#ST|CAL|8;ET|SAL|8"));

    Sql(QStringLiteral("DELETE FROM INSPECC"));
    Inspeccion(4, QStringLiteral("40/2"), 5, QStringLiteral("3"));
    mdp->ActualizaInspeccion(4);
    EXPECT_EQ(recepcion(), QStringLiteral("10;8#10;8;8#8#ST|CAL|8;ET|SAL|8"));
    EXPECT_TRUE(Mostrados().isEmpty());
}

// A purchase-order report before any receipt is told and keeps its
// reference; after the receipt it becomes the receipt line's report.
TEST_F(AplicarInspeccionTest, APurchaseOrderReportMovesToItsReceipt)
{
    Inspeccion(5, QStringLiteral("PP:70/2"), 5, QStringLiteral("3"), QStringLiteral("NO"));
    Responder({});
    mdp->ActualizaInspeccion(5);
    EXPECT_EQ(Mostrados(), QStringList({QStringLiteral("A:¡Debe realizar la recepción del pedido previamente!")}));
    EXPECT_EQ(Cabecera(5), QStringLiteral("PP:70/2|5|3"));

    Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad, NumeroPedido, "
                       "LineaPedido) VALUES (41, 3, 'X', 10, 70, 2)"));
    Responder({});
    mdp->ActualizaInspeccion(5);
    EXPECT_EQ(Mostrados(), QStringList({QStringLiteral("C:El Documento de Registro de Entrada asociado es el 41/3. "
                                                       "¿Desea escoger otro en su lugar?")}));
    EXPECT_EQ(Cabecera(5), QStringLiteral("41/3|5|3"));
}

// Completing: the open lines take the state; "Aceptado" applies the report
// and states it; a report whose lines are all decided changes nothing.
TEST_F(AplicarInspeccionTest, CompletingDecidesTheOpenLinesAndApplies)
{
    Inspeccion(6, QStringLiteral("OF:12/20"), 5, QStringLiteral("2"));
    Sql(QStringLiteral("INSERT INTO LINSPECC (NumeroInforme, Linea, Estado) VALUES (6, 1, 'Aceptado'), "
                       "(6, 2, 'Aceptado')"));
    Responder({});
    mdp->CumplimentaInspeccion(6, QStringLiteral("Retenido"));
    EXPECT_EQ(Partes(), QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT Estado FROM LINSPECC ORDER BY Linea")), QStringLiteral("Aceptado;Aceptado"));

    Sql(QStringLiteral("UPDATE LINSPECC SET Estado = 'Pendiente' WHERE Linea = 2"));
    Sql(QStringLiteral("UPDATE INSPECC SET Estado = 'Pendiente'"));
    mdp->CumplimentaInspeccion(6, QStringLiteral("Retenido"));
    EXPECT_EQ(Partes(), QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT Estado FROM INSPECC")), QStringLiteral("Retenido"));

    mdp->CumplimentaInspeccion(6, QStringLiteral("Aceptado"));
    EXPECT_EQ(Partes(), QStringLiteral("5|20|1.5||12|20|P1|C|3|8|2|1|2|SI|6"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Estado FROM INSPECC")), QStringLiteral("Terminado"));
    EXPECT_TRUE(Mostrados().isEmpty());
}

// A report that ends finished is applied at once: written finished for a
// receipt of an "Auto" range, or finished by completing an operation's
// "SemiAuto" report whose lines are all automatic.
TEST_F(AplicarInspeccionTest, AReportEndingFinishedIsApplied)
{
    Sql(QStringLiteral("INSERT INTO GCNTROL (Codigo, Modalidad, PiezasContables) VALUES ('GA', 'Auto', 'NO'), "
                       "('GS', 'SemiAuto', 'NO')"));
    Sql(QStringLiteral("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion, Modalidad) VALUES "
                       "('GA', 1, 'Peso', 'Auto'), ('GS', 1, 'Color', 'Auto')"));
    Articulo(QStringLiteral("X"));
    Sql(QStringLiteral("UPDATE ARTICULO SET CodigoGama = 'GA' WHERE Codigo = 'X'"));
    Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, CodigoProveedor, Fecha) VALUES (40, 9, ?)"),
        {F(2026, 6, 3)});
    Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad) "
                       "VALUES (40, 1, 'X', 12)"));
    Responder({QStringLiteral("5")});
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("40/1"), QStringLiteral("Generar,Cumplimentar")), 1);
    EXPECT_EQ(Mostrados(), QStringList({QStringLiteral("P:Introduzca el Código de Operario: ")}));
    EXPECT_EQ(Cabecera(1), QStringLiteral("40/1|5|"));

    Sql(QStringLiteral("UPDATE OORDEN SET CodigoGama = 'GS' WHERE NumeroSecuencia = 20"));
    Sql(QStringLiteral("UPDATE ORDEN SET Fecha = ?"), {F(2026, 6, 1)});
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("OF:12/20"), QStringLiteral("Generar")), 2);
    Sql(QStringLiteral("UPDATE LINSPECC SET Estado = 'Pendiente' WHERE NumeroInforme = 2"));
    EXPECT_EQ(Partes(), QString());
    Responder({QStringLiteral("5"), QStringLiteral("SI")});
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("OF:12/20"), QStringLiteral("Cumplimentar")), 2);
    EXPECT_EQ(Cabecera(2), QStringLiteral("OF:12/20|5|3"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoOperario, GradoAvance, NumeroInformeInspeccion FROM PARTE")),
              QStringLiteral("5|3|2"));
    EXPECT_EQ(Mostrados(), QStringList({QStringLiteral("P:Introduzca el Código de Operario: "),
                                        QStringLiteral("C:¿Desea que la operación queda terminada?")}));
}

// The generator asks what applying a report written finished needs before
// it writes anything; an application that fails leaves no report at all.
TEST_F(AplicarInspeccionTest, TheGeneratorAsksBeforeWritingAndAFailedApplicationLeavesNoReport)
{
    Sql(QStringLiteral("INSERT INTO GCNTROL (Codigo, Modalidad, PiezasContables) VALUES ('GA', 'Auto', 'NO')"));
    Sql(QStringLiteral("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion, Modalidad) VALUES ('GA', 1, 'Peso', 'Auto')"));
    Articulo(QStringLiteral("X"));
    Sql(QStringLiteral("UPDATE ARTICULO SET CodigoGama = 'GA' WHERE Codigo = 'X'"));
    Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, CodigoProveedor, Fecha) VALUES (40, 9, ?)"),
        {F(2026, 6, 3)});
    Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad) "
                       "VALUES (40, 1, 'X', 12)"));
    fw::db::TDbConnection& c = *mdp->Conexion();
    // The inspector is asked while nothing is written nor held.
    QStringList alPreguntar;
    auto& mensajes = fw::ui::TMessageService::Instance();
    auto responderViendo = [&] {
        Responder({});
        mensajes.SetResponder([&](fw::ui::TfGENEMENS& caja) {
            if (caja.MensajeTipo == QLatin1String("P")) {
                alPreguntar << (c.InTransaction() ? QStringLiteral("en transacción/") : QStringLiteral("libre/"))
                                   + Filas(QStringLiteral("SELECT COUNT(*) FROM INSPECC"));
                caja.EditRespuesta->setText(QStringLiteral("5"));
            }
            caja.pbAceptar->click();
            return caja.result();
        });
    };
    responderViendo();
    // The report's operator cannot be written: its application fails.
    if (fwtest::UsingPostgres()) {
        Sql(QStringLiteral("CREATE FUNCTION fw_prueba_inspecc() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "RAISE EXCEPTION 'no'; END $$"));
        Sql(QStringLiteral("CREATE TRIGGER fw_prueba_inspecc BEFORE UPDATE ON INSPECC FOR EACH ROW "
                           "WHEN (NEW.CodigoOperario <> OLD.CodigoOperario) EXECUTE FUNCTION fw_prueba_inspecc()"));
    } else {
        Sql(QStringLiteral("CREATE TRIGGER fw_prueba_inspecc BEFORE UPDATE ON INSPECC FOR EACH ROW "
                           "WHEN NEW.CodigoOperario <> OLD.CodigoOperario BEGIN SELECT RAISE(ABORT, 'no'); END"));
    }
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("40/1"), QStringLiteral("Generar,Cumplimentar")), 0);
    EXPECT_EQ(alPreguntar, QStringList{QStringLiteral("libre/0")});
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡Informe de Inspección no registrado!")))
        << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT (SELECT COUNT(*) FROM INSPECC) + (SELECT COUNT(*) FROM LINSPECC)")),
              QStringLiteral("0"));
    EXPECT_FALSE(c.InTransaction());
    Sql(fwtest::UsingPostgres() ? QStringLiteral("DROP TRIGGER fw_prueba_inspecc ON INSPECC")
                                : QStringLiteral("DROP TRIGGER fw_prueba_inspecc"));

    // Completing a pending report that ends finished: asked before, then
    // completed and applied together.
    Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, CodigoGama, Estado, Cantidad, "
                       "CodigoArticulo) VALUES (3, '40/1', 'GA', 'Pendiente', 12, 'X')"));
    Sql(QStringLiteral("INSERT INTO LINSPECC (NumeroInforme, Linea, LineaGamaControl, Estado) "
                       "VALUES (3, 1, 1, 'Pendiente')"));
    alPreguntar.clear();
    responderViendo();
    EXPECT_EQ(mdp->GenerarInformeInspeccion(QStringLiteral("40/1"), QStringLiteral("Cumplimentar")), 3);
    EXPECT_EQ(alPreguntar, QStringList{QStringLiteral("libre/1")});
    EXPECT_EQ(Cabecera(3), QStringLiteral("40/1|5|"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Estado FROM LINSPECC WHERE NumeroInforme = 3")), QStringLiteral("Aceptado"));
    mensajes.SetResponder(nullptr);
}

// The questions come first, the application after with their answers and
// asking nothing; a step the database refuses answers false.
TEST_F(AplicarInspeccionTest, TheQuestionsComeFirstAndAFailedStepIsAnswered)
{
    Inspeccion(7, QStringLiteral("OF:12/20"), 0, QString());
    Responder({QStringLiteral("5"), QStringLiteral("SI")});
    const TRespuestasInspeccion respuestas = mdp->PreguntasActualizaInspeccion(7, 0, QString());
    EXPECT_EQ(Mostrados(), QStringList({QStringLiteral("P:Introduzca el Código de Operario: "),
                                        QStringLiteral("C:¿Desea que la operación queda terminada?")}));
    EXPECT_TRUE(respuestas.Aplicar);
    EXPECT_EQ(respuestas.CodigoOperario, 5);
    EXPECT_EQ(respuestas.GradoAvance, QStringLiteral("3"));
    EXPECT_EQ(Partes(), QString());
    Responder({});
    EXPECT_TRUE(mdp->ActualizaInspeccion(7, respuestas));
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Cabecera(7), QStringLiteral("OF:12/20|5|3"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoOperario, GradoAvance, NumeroInformeInspeccion FROM PARTE")),
              QStringLiteral("5|3|7"));
    // No answer to the inspector: nothing to apply.
    Responder({});
    EXPECT_FALSE(mdp->PreguntasActualizaInspeccion(7, 0, QString()).Aplicar);

    // Undoing, when the work report cannot go, and applying, when none can
    // be written, answer false.
    if (fwtest::UsingPostgres()) {
        Sql(QStringLiteral("CREATE FUNCTION fw_prueba_parte() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "RAISE EXCEPTION 'no'; END $$"));
        Sql(QStringLiteral("CREATE TRIGGER fw_prueba_parte BEFORE INSERT OR DELETE ON PARTE FOR EACH ROW "
                           "EXECUTE FUNCTION fw_prueba_parte()"));
    } else {
        Sql(QStringLiteral("CREATE TRIGGER fw_prueba_parte BEFORE DELETE ON PARTE BEGIN SELECT RAISE(ABORT, 'no'); "
                           "END"));
        Sql(QStringLiteral("CREATE TRIGGER fw_prueba_parte_alta BEFORE INSERT ON PARTE BEGIN "
                           "SELECT RAISE(ABORT, 'no'); END"));
    }
    Responder({});
    fw::db::TDbConnection& c = *mdp->Conexion();
    ASSERT_TRUE(c.BeginTransaction());
    EXPECT_FALSE(mdp->DesactualizaInspeccion(7, QString()));
    c.Rollback();
    ASSERT_TRUE(c.BeginTransaction());
    EXPECT_FALSE(mdp->ActualizaInspeccion(7, respuestas));
    c.Rollback();
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡Error actualizando el parte de trabajo!")))
        << Mostrados().join(u'\n').toStdString();
}

} // namespace
