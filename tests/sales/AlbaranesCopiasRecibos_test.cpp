// A note copied, or its negative, from the note window's buttons (never
// with the source's carrier shipment), and the notes of the recurring
// receipts: each written whole with fresh stock movements, or not at all.
#include "tests/sales/AlbaranesOtrosDocumentosFixture.h"
#include "tests/fixtures/ConductorVentana.h"

#include "platform/widgets/TfGENEMENS.h"
#include "sales/TfFACTGREC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QToolButton>

namespace albaranesCopiasRecibosTest {

class AlbaranesCopiasTest : public AlbaranesOtrosDocumentosTest {
protected:
    // Note 1: 5 of A at 10, invoiced, its movement 555, from order line
    // 30/2; its charges 7, 3, 2, 1 and 4.
    void NotaFacturada()
    {
        Nota(1);
        Sql("UPDATE ALBARAN SET ImportePortes = 7, ImporteEmbalaje = 3, ImporteAnticipo = 2, Seguros = 1, Fletes = 4");
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, CodigoAlmacenSalida, Cantidad, Precio, Importe, "
            "PorcentajeIVA, CodigoCliente, NumeroFactura, NumeroFacturaProvisional, NumeroMovimiento, NumeroRegistro, "
            "LineaRegistro) VALUES (1, 1, 'A', 'A1', 5, 10, 50, 21, 7, 99, 98, 555, 30, 2)");
    }
    QString Linea(int Nota)
    {
        return Consulta("SELECT Cantidad, Precio, Importe, NumeroFactura, NumeroFacturaProvisional, NumeroRegistro, "
                        "LineaRegistro FROM LALBARAN WHERE NumeroAlbaran = ?",
                        {Nota});
    }
    QString Movimiento(int Nota)
    {
        return Consulta("SELECT M.TipoMovimiento, M.Cantidad, M.NumeroDocumento, M.LineaDocumento FROM LALBARAN L JOIN "
                        "MOVIMTO M ON M.Numero = L.NumeroMovimiento WHERE L.NumeroAlbaran = ?",
                        {Nota});
    }
};

TEST_F(AlbaranesCopiasTest, ACopyIsAFreshNoteAndTheSourceKeepsItsOwn)
{
    NotaFacturada();
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({1}));
    // The negative copy: quantities and amounts negated, the price kept,
    // the header's charges negated; links cleared; the goods come back.
    Responder({"16/06/2026 10:30:00", "2"});
    form->pbDuplicar2_AlbaranNegativo->click();
    EXPECT_EQ(Linea(2), "-5|10|-50|0|0|0|0");
    EXPECT_EQ(Consulta("SELECT ImportePortes, ImporteEmbalaje, ImporteAnticipo, Seguros, Fletes, Fecha, Hora FROM "
                       "ALBARAN WHERE NumeroAlbaran = 2"),
              "-7|-3|-2|-1|-4|16/06/2026|10:30:00");
    EXPECT_EQ(Movimiento(2), "EDV|5|2|1");
    EXPECT_EQ(form->NumeroAlbaranActual(), 2);
    // The plain copy of the invoiced note: not invoiced, its own movement.
    ASSERT_TRUE(form->Table1->FindKey({1}));
    Responder({"17/06/2026 08:00:00", "3"});
    form->pbDuplicar->click();
    EXPECT_EQ(Linea(3), "5|10|50|0|0|0|0");
    EXPECT_EQ(Movimiento(3), "SV|5|3|1");
    // The source note is only read.
    EXPECT_EQ(Linea(1), "5|10|50|99|98|30|2");
    EXPECT_EQ(Consulta("SELECT NumeroMovimiento, ImportePortes FROM LALBARAN L JOIN ALBARAN A ON A.NumeroAlbaran = "
                       "L.NumeroAlbaran WHERE L.NumeroAlbaran = 1"),
              "555|7");
}

// Without the warehouse module no stock is kept: the negative copy (the
// customer's return) and the plain copy, each pressed as the user presses
// it, are stored with their lines, and no movement is made for either.
TEST_F(AlbaranesCopiasTest, WithoutTheWarehouseModuleBothCopiesAreStoredWithoutMovements)
{
    using C = fwtest::TConductorVentana;
    NotaFacturada();
    delete md;
    md = nullptr;
    ASSERT_EQ(MDAlmacen, nullptr);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    const struct {
        QToolButton* Boton;
        const char* Fecha;
        int Copia;
        const char* Lineas;
    } casos[] = {{form->pbDuplicar2_AlbaranNegativo, "16/06/2026 10:30:00", 2, "-5|10|-50|0|0|0|0"},
                 {form->pbDuplicar, "17/06/2026 08:00:00", 3, "5|10|50|0|0|0|0"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Copia);
        ASSERT_TRUE(form->Table1->FindKey({1}));
        Limpiar();
        Responder({QString::fromUtf8(caso.Fecha), QString::number(caso.Copia)});
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(caso.Boton));
        // The questions of the copy are asked; no warning follows them.
        EXPECT_EQ(Mostrados().filter(QRegularExpression(QStringLiteral("^A:"))), QStringList()) << Lista(Mostrados());
        EXPECT_EQ(Linea(caso.Copia), QLatin1String(caso.Lineas));
        EXPECT_EQ(Consulta("SELECT NumeroMovimiento, NumeroMovimientoEntrada FROM LALBARAN WHERE NumeroAlbaran = ?",
                           {caso.Copia}),
                  "0|0");
    }
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "0");
}

// Neither copy is shipped by the source's carrier shipment (its
// identifier, the carrier's label identifiers, its state); the source
// keeps its own.
TEST_F(AlbaranesCopiasTest, ACopyIsNotShippedByTheSourcesShipment)
{
    NotaFacturada();
    Sql("UPDATE ALBARAN SET IdEnvio = 'ENV-1', IdEtiquetasEnvio = 'TrackingBulto1=T-11', SituacionEnvio = 'Correcta', "
        "CfgEtiquetaServicioWeb = 'Servicio=MRW', FechaSolicitudEnvio = ?, HoraSolicitudEnvio = ? "
        "WHERE NumeroAlbaran = 1",
        {QDateTime(QDate(2026, 6, 14), QTime(0, 0)), QTime(11, 20)});
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    int numero = 1;
    for (QToolButton* boton : {form->pbDuplicar, form->pbDuplicar2_AlbaranNegativo}) {
        SCOPED_TRACE(boton->objectName().toStdString());
        ASSERT_TRUE(form->Table1->FindKey({1}));
        Responder({"16/06/2026 10:30:00", QString::number(++numero)});
        boton->click();
        EXPECT_EQ(Consulta("SELECT NumeroAlbaran, COALESCE(IdEnvio, '') || '#' || COALESCE(IdEtiquetasEnvio, '') || "
                           "'#' || COALESCE(SituacionEnvio, '') || '#' || COALESCE(CfgEtiquetaServicioWeb, '') "
                           "FROM ALBARAN WHERE NumeroAlbaran = ? AND FechaSolicitudEnvio IS NULL "
                           "AND HoraSolicitudEnvio IS NULL",
                           {numero}),
                  QString::number(numero) + QStringLiteral("|###"))
            << Mostrados().join('|').toStdString();
    }
    EXPECT_EQ(Consulta("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio, CfgEtiquetaServicioWeb FROM ALBARAN "
                       "WHERE NumeroAlbaran = 1 AND FechaSolicitudEnvio IS NOT NULL AND HoraSolicitudEnvio IS NOT NULL"),
              "ENV-1|TrackingBulto1=T-11|Correcta|Servicio=MRW");
}

TEST_F(AlbaranesCopiasTest, ARefusedCopyLeavesNothing)
{
    NotaFacturada();
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({1}));
    const struct {
        QStringList Respuestas;
        const char* Aviso;
    } casos[] = {
        {{"31/02/2026 10:00:00"}, "Fecha"},                                // the date refused
        {{"16/06/2026 10:00:00", "1"}, "¡No se ha podido duplicar el registro! Motivo: "}, // the number taken
    };
    for (const auto& caso : casos) {
        Responder(caso.Respuestas);
        form->pbDuplicar->click();
        EXPECT_TRUE(Contiene(Mostrados(), QString::fromUtf8(caso.Aviso))) << Mostrados().join('|').toStdString();
    }
    // A movement refused undoes the copy whole.
    MovimientosQueFallan(1);
    Responder({"16/06/2026 10:00:00", "2"});
    form->pbDuplicar->click();
    EXPECT_TRUE(Contiene(Mostrados(), "¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
    EXPECT_EQ(Notas(), "1|7");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "1");
}

// The copy's freight follows its own lines, as a posted line's does: over
// the customer's threshold it travels paid; the source keeps its own.
TEST_F(AlbaranesCopiasTest, TheCopysFreightFollowsItsOwnLines)
{
    NotaFacturada();
    Sql("UPDATE CLIENTE SET PortesPagadosDesde = 40 WHERE Codigo = 7");
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({1}));
    Responder({"17/06/2026 08:00:00", "2"});
    form->pbDuplicar->click();
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran, TipoPortes, ImportePortes FROM ALBARAN ORDER BY NumeroAlbaran"),
              "1|Debidos|7\n2|Pagados|0")
        << Mostrados().join('|').toStdString();
    EXPECT_EQ(form->Table1->FieldByName("TipoPortes")->AsString(), "Pagados");
}

// With series numbering the copy takes the next number of the series
// typed and the series' payment method; a series that does not exist
// makes no copy.
TEST_F(AlbaranesCopiasTest, WithSeriesTheCopyIsNumberedInTheSeriesTyped)
{
    NotaFacturada();
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, FormaPago) VALUES (3, 6, 4)");
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->FindKey({1}));
    Limpiar();
    Responder({"16/06/2026 10:00:00", "9"});
    form->pbDuplicar->click();
    EXPECT_TRUE(Contiene(Mostrados(), "¡No existe la Serie!")) << Mostrados().join('|').toStdString();
    EXPECT_EQ(Notas(), "1|7");
    Responder({"16/06/2026 10:00:00", "3"});
    form->pbDuplicar->click();
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran, CodigoFPago FROM ALBARAN WHERE NumeroAlbaran <> 1"), "300001|4");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = 300001 AND NumeroMovimiento > 0"), "1");
}

class AlbaranesRecibosTest : public AlbaranesOtrosDocumentosTest {
protected:
    void SetUp() override
    {
        AlbaranesOtrosDocumentosTest::SetUp();
        if (IsSkipped())
            return;
        Sql("UPDATE PARAFACT SET FacturacionPorRecibos = 'SI'");
    }
    void TearDown() override
    {
        TfFACTGREC::SetResponder({});
        AlbaranesOtrosDocumentosTest::TearDown();
    }
    void Recibo(int Cliente, int Linea, const QString& Periodicidad, const QString& Articulo, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO RECIBO (CodigoCliente, Linea, Periodicidad, CodigoArticulo, Descripcion, "
                           "Cantidad, Precio, Importe, PorcentajeIVA) VALUES (?, ?, ?, ?, 'Cuota', ?, 10, ?, 21)"),
            {Cliente, Linea, Periodicidad, Articulo, Cantidad, Cantidad * 10});
    }
    // The generation with the boxes as given ("M", "T", "S", "A").
    void Generar(TfFACTALBA* Form, const QString& Periodos = QStringLiteral("M"))
    {
        TfFACTGREC::SetResponder([Periodos](TfFACTGREC& D) {
            D.GenerarMensual->setChecked(Periodos.contains(u'M'));
            D.GenerarTrimestral->setChecked(Periodos.contains(u'T'));
            D.GenerarSemestral->setChecked(Periodos.contains(u'S'));
            D.GenerarAnual->setChecked(Periodos.contains(u'A'));
            D.pbConforme->click();
            return D.ModalResult;
        });
        Form->pbGenerar_Recibos->click();
    }
    QString Lineas()
    {
        return Consulta("SELECT L.NumeroAlbaran, L.Linea, L.CodigoCliente, L.Cantidad, L.Importe, M.TipoMovimiento, "
                        "M.LineaDocumento FROM LALBARAN L LEFT JOIN MOVIMTO M ON M.Numero = L.NumeroMovimiento ORDER BY "
                        "L.NumeroAlbaran, L.Linea");
    }
};

TEST_F(AlbaranesRecibosTest, OnlyTheChosenPeriodicitiesMakeLinesAndOnlyCustomersWithOne)
{
    Recibo(7, 1, QStringLiteral("Mensual"), QStringLiteral("A"), 2);
    Recibo(7, 2, QStringLiteral("Trimestral"), QStringLiteral("B"), 1);
    Recibo(7, 3, QStringLiteral("Mensual"), QStringLiteral("B"), -1);
    Recibo(8, 1, QStringLiteral("Trimestral"), QStringLiteral("A"), 1);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->pbGenerar_Recibos->isEnabled());
    Silencio();
    Generar(form);
    // Customer 8 has no monthly receipt: no note. A negative receipt
    // brings the goods back.
    EXPECT_EQ(Notas(), "1|7");
    EXPECT_EQ(Lineas(), "1|1|7|2|20|SV|1\n1|2|7|-1|-10|EDV|2");
    EXPECT_EQ(form->NumeroAlbaranActual(), 1);
    // Every periodicity: customer 8 gets its note too.
    Generar(form, QStringLiteral("MTSA"));
    EXPECT_EQ(Notas(), "1|7\n2|7\n3|8");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = 2"), "3");
}

// Without the warehouse module the receipts still make their notes: a
// customer's note with its lines as the receipts give them, the return
// among them, and no stock movement.
TEST_F(AlbaranesRecibosTest, WithoutTheWarehouseModuleTheNotesAreWrittenWithoutMovements)
{
    Recibo(7, 1, QStringLiteral("Mensual"), QStringLiteral("A"), 2);
    Recibo(7, 2, QStringLiteral("Mensual"), QStringLiteral("B"), -1);
    delete md;
    md = nullptr;
    ASSERT_EQ(MDAlmacen, nullptr);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Silencio();
    Generar(form);
    EXPECT_EQ(Notas(), "1|7") << Lista(Mostrados());
    EXPECT_EQ(Lineas(), "1|1|7|2|20||\n1|2|7|-1|-10||");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "0");
}

// With series numbering the note of the receipts takes the next number
// of the series chosen and the series' payment method.
TEST_F(AlbaranesRecibosTest, WithSeriesTheNoteIsNumberedInTheSeriesChosen)
{
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, FormaPago) VALUES (2, 6, 0), (3, 6, 4)");
    Recibo(7, 1, QStringLiteral("Mensual"), QStringLiteral("A"), 2);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    Silencio();
    TfFACTGREC::SetResponder([](TfFACTGREC& D) {
        EXPECT_TRUE(D.EditSerie->isEnabled());
        D.EditSerie->setCurrentIndex(D.EditSerie->findText(QStringLiteral("3")));
        D.GenerarMensual->setChecked(true);
        D.pbConforme->click();
        return D.ModalResult;
    });
    form->pbGenerar_Recibos->click();
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran, CodigoCliente, CodigoFPago FROM ALBARAN"), "300001|7|4");
    EXPECT_EQ(Lineas(), "300001|1|7|2|20|SV|1");
}

TEST_F(AlbaranesRecibosTest, ATakenNumberIsOfferedTheNextAndARefusedMovementUndoesTheNote)
{
    Recibo(7, 1, QStringLiteral("Mensual"), QStringLiteral("A"), 2);
    Recibo(8, 1, QStringLiteral("Mensual"), QStringLiteral("A"), 1);
    Recibo(8, 2, QStringLiteral("Mensual"), QStringLiteral("B"), 1);
    // While customer 7's notice shows, another user takes number 1.
    Sql("UPDATE CLIENTE SET TextoAviso = 'Aviso de Albarán:\r\nCuidado' WHERE Codigo = 7");
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    QStringList vistos;
    PuertaPantallasPrueba().OnMostrarDetalle = [&](const QString&, const QString& Texto, const QString&) {
        if (Texto.contains(QLatin1String("Cuidado")))
            Sql("INSERT INTO ALBARAN (NumeroAlbaran, CodigoCliente) VALUES (1, 8)");
    };
    fw::ui::TMessageService::Instance().SetResponder([&](fw::ui::TfGENEMENS& Caja) {
        vistos << Caja.MensajeTexto;
        return Caja.MensajeTipo == QLatin1String("C") ? int(fw::ui::TfGENEMENS::Si) : int(QDialog::Accepted);
    });
    // Customer 8's second line cannot move its goods: its note goes whole.
    MovimientosQueFallan(3);
    Generar(form);
    EXPECT_TRUE(Contiene(vistos, "¡El albarán 1 ya existe!. ¿Desea que se reasigne uno nuevo?"))
        << vistos.join('|').toStdString();
    EXPECT_TRUE(Contiene(vistos, "¡ Movimiento no registrado !"));
    EXPECT_TRUE(Contiene(vistos, "¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
    EXPECT_EQ(Notas(), "1|8\n2|7");
    EXPECT_EQ(Consulta("SELECT NumeroAlbaran, Linea, NumeroMovimiento FROM LALBARAN"), "2|1|701");
}

TEST_F(AlbaranesRecibosTest, BadRangesAndDatesGenerateNothing)
{
    Recibo(7, 1, QStringLiteral("Mensual"), QStringLiteral("A"), 2);
    auto* form = AbrirAlbaranes();
    ASSERT_TRUE(form);
    const struct {
        const char* Hasta;
        const char* Fecha;
        const char* Aviso;
    } casos[] = {
        {"9x", "15/06/2026", "¡El valor de Hasta Cliente es incorrecto! Repita por favor."},
        {"999999999", "01/01/1990", "¡La fecha de Fecha Albarán es incorrecta! Repita por favor."},
        {"999999999", "40/06/2026", "¡La fecha de Fecha Albarán es incorrecta! Repita por favor."},
    };
    for (const auto& caso : casos) {
        Responder({});
        TfFACTGREC::SetResponder([&](TfFACTGREC& D) {
            D.HastaCliente->setText(QString::fromUtf8(caso.Hasta));
            D.FechaAlbaran->setText(QString::fromUtf8(caso.Fecha));
            D.pbConforme->click();
            return D.ModalResult;
        });
        form->pbGenerar_Recibos->click();
        EXPECT_TRUE(Contiene(Mostrados(), QString::fromUtf8(caso.Aviso))) << Mostrados().join('|').toStdString();
        EXPECT_EQ(Notas(), "");
    }
}

} // namespace albaranesCopiasRecibosTest
