// What the inspection form asks of the quality data module: the next
// report number, the document of a report checked by its kind with what it
// proposes, the control ranges offered, the article inspected, whether a
// report is complete, the non-conformities, and the pending inspections of
// a batch.
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"
#include "quality/ProduccionInspecciones.h"
#include "quality/TMDCalidad.h"
#include "tests/common/EmpresaFixture.h"

namespace {

// Production as the inspection reports see it: 40 pieces finished of every
// operation.
class ProduccionPrueba : public IProduccionInspecciones {
public:
    // The questions come back empty and the updates succeed without leaving a trace, so a test
    // that fails here fails for what the data module did, not for an answer of production.
    TRespuestasInspeccion PreguntasActualizaInspeccion(int, int, const QString&) override { return {}; }
    bool ActualizaInspeccion(int, const TRespuestasInspeccion&) override { return true; }
    // Undoing a report is noted as "D" and its number, in the same list as the removal of
    // transfers, so one comparison checks which calls came and in what order.
    bool DesactualizaInspeccion(int Informe, const QString&) override
    {
        Llamadas << QStringLiteral("D%1").arg(Informe);
        return true;
    }
    bool AsignaEstadoInspeccion(int) override { return true; }
    bool CumplimentaInspeccion(int, const QString&, const TRespuestasInspeccion&) override { return true; }
    bool GenerarInformeNoConformidad(const QString&) override { return true; }
    // Noted as "T", the report, a colon and the article: report 1 with article ART gives "T1:ART".
    // The article is part of the note because the data module has to find it out by itself.
    bool EliminaTraspasosMaterialInspeccionado(int Informe, const QString& Articulo) override
    {
        Llamadas << QStringLiteral("T%1:").arg(Informe) + Articulo;
        return true;
    }
    // Order and sequence are ignored: whatever operation is asked for, the answer is the current
    // value of Terminada, which a test may change between two calls.
    double CantidadTerminadaOperacion(int, int) override { return Terminada; }
    // Against the 100 pieces of operation 700/10 these 40 leave 60 to propose.
    double Terminada = 40;
    // Grows from call to call and is not emptied by reading it; a test that checks two deletions
    // clears it in between.
    QStringList Llamadas;
};

// Gives each test a quality data module over a company database, with production replaced by
// ProduccionPrueba. The tests put rows in with Sql, ask md, and steer or read production through
// the pointer kept here.
class InformesInspeccionTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // here; otherwise the module would be created over a company that was not set up.
        if (IsSkipped())
            return;
        md = TMDCalidad::CrearMDCalidad(inic.get());
        auto p = std::make_unique<ProduccionPrueba>();
        // The plain pointer is taken before the move, since p is empty afterwards. The installed
        // object belongs to the installer from then on, and produccion only looks at it.
        produccion = p.get();
        InstalarProduccionInspecciones(std::move(p));
    }
    void TearDown() override
    {
        // Production is taken out first, then the module goes, and the base fixture comes last
        // because the module was created from its inic. From here on neither produccion nor md may
        // be used. This also runs after a skipped SetUp.
        InstalarProduccionInspecciones(nullptr);
        delete MDCalidad;
        EmpresaTest::TearDown();
    }
    // Order 700 with operations 10 (internal, 100 pieces, ranges G1, G2,
    // GA) and 20 (external at 2,5); works order 800 with its three units;
    // purchase order 900 line 1; receipt 31 of supplier 7 with lines 1
    // (article ART) and 2 (operation 700/10 bought outside).
    void Documentos()
    {
        // The modes matter to the offer: G1 and G3 are normal and G2 semi-automatic, all three
        // offered as manual ranges, while the automatic GA is expected nowhere, although operation
        // 10 names it.
        Sql(QStringLiteral("INSERT INTO GCNTROL (Codigo, Modalidad) VALUES ('G1', 'Normal'), ('G2', 'SemiAuto'), "
                           "('GA', 'Auto'), ('G3', 'Normal')"));
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, Cantidad) VALUES (700, 100)"));
        // An operation keeps its ranges in one field, a code to a line. Of the four of operation
        // 10, GA drops out for its mode and NOEXISTE because GCNTROL has no such code, which
        // leaves G1 and G2.
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, TipoOperacion, Cantidad, Tarifa, "
                           "CodigoGama, CodigoComponente) VALUES (700, 10, 'Interna', 100, 0, ?, 'COMP'), "
                           "(700, 20, 'Externa', 30, 2.5, '', 'COMP')"),
            {QStringLiteral("G1\r\nG2\r\nGA\r\nNOEXISTE")});
        // The quantities differ on purpose of table: 5 for the works order, 6, 7 and 8 for its
        // units, 12 for the purchase line and 9 for the receipt line. A wrong figure in a case
        // therefore tells which row was read.
        Sql(QStringLiteral("INSERT INTO ORDENF (NumeroOrden, Cantidad, CodigoArticulo) VALUES (800, 5, 'OBRA')"));
        Sql(QStringLiteral(
            "INSERT INTO UDADINT (NumeroOrden, Unidad, Cantidad, CodigoGama) VALUES (800, 'I1', 6, 'G3')"));
        Sql(QStringLiteral(
            "INSERT INTO UDADEXT (NumeroOrden, Unidad, Cantidad, CodigoGama) VALUES (800, 'E1', 7, '')"));
        Sql(QStringLiteral("INSERT INTO UDADCOM (NumeroOrden, Unidad, Cantidad, CodigoArticulo) "
                           "VALUES (800, 'C1', 8, 'COMERCIAL')"));
        Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad) "
                           "VALUES (900, 1, 'ART', 12)"));
        // G3 stands before G1, against the alphabet, so the offer can be seen to keep the
        // article's own order and to show its first code.
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, CodigoGama) VALUES ('ART', ?)"),
            {QStringLiteral("G3\r\nG1")});
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, CodigoProveedor) VALUES (31, 7)"));
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoProveedor, CodigoArticulo, Cantidad) "
                           "VALUES (31, 1, 7, 'ART', 9), (31, 2, 7, 'OF:700/10', 4)"));
    }

    TMDCalidad* md = nullptr;
    ProduccionPrueba* produccion = nullptr;
};

TEST_F(InformesInspeccionTest, TheNextReportFollowsTheLastOne)
{
    EXPECT_EQ(md->SiguienteNumeroInforme(), 1);
    // The gap between 3 and 57 is not filled: the next number is the highest plus one, 58, and an
    // empty table gives 1.
    Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme) VALUES (3), (57)"));
    EXPECT_EQ(md->SiguienteNumeroInforme(), 58);
}

TEST_F(InformesInspeccionTest, ADocumentIsCheckedByItsKindAndProposesWhatItGives)
{
    Documentos();
    // HayCantidad tells a proposal from none, which a quantity of 0 alone could not. The
    // production panel goes with OF, OT, UI, UE and UC documents that exist; the amount with
    // 700/20, UE and UC, the time with 700/10 and UI. A receipt that is not found still assigns
    // the account, as 0, so that of an earlier document does not stay; "31" without a line gives
    // supplier 7 but no quantity.
    const struct {
        const char* Documento;
        const char* Mensaje; // empty: correct
        bool Panel, Importe, Tiempo, HayCantidad;
        double Cantidad;
        bool Cuenta;
        int CodigoCuenta;
        const char* Articulo;
    } casos[] = {
        {"", "", false, false, false, false, 0, false, 0, ""},
        {"OF:700/10", "", true, false, true, true, 60, false, 0, ""},
        {"OF:700/20", "", true, true, false, false, 0, false, 0, ""},
        {"OF:701/10", "¡No existe la Orden de Fabricación!", false, false, false, false, 0, false, 0, ""},
        {"OF:700/30", "¡No existe la Secuencia de la Orden de Fabricación!", false, false, false, false, 0, false, 0,
         ""},
        {"OT:800", "", true, false, false, true, 5, false, 0, ""},
        {"OT:801", "¡No existe la Orden de Trabajo!", false, false, false, false, 0, false, 0, ""},
        {"UI:800/I1", "", true, false, true, true, 6, false, 0, ""},
        {"UE:800/E1", "", true, true, false, true, 7, false, 0, ""},
        {"UC:800/C1", "", true, true, false, true, 8, false, 0, ""},
        {"UI:801/I1", "¡No existe la Orden de Trabajo!", false, false, false, false, 0, false, 0, ""},
        {"UE:800/X", "¡No existe la UE de la Orden de Trabajo!", false, false, false, false, 0, false, 0, ""},
        {"PP:900/1", "", false, false, false, true, 12, false, 0, ""},
        {"PP:900/2", "¡No existe la Linea del Pedido de Compras!", false, false, false, false, 0, false, 0, ""},
        {"31/1", "", false, false, false, true, 9, true, 7, "ART"},
        {"RE:31/1", "", false, false, false, true, 9, true, 7, "ART"},
        {"31", "", false, false, false, false, 0, true, 7, ""},
        {"31/5", "¡No existe la Linea del Registro de Entrada!", false, false, false, false, 0, true, 0, ""},
        {"32", "¡No existe la Linea del Registro de Entrada!", false, false, false, false, 0, true, 0, ""},
    };
    for (const auto& c : casos) {
        // The messages and documents are UTF-8 literals, and the opening "¡" would not survive a
        // Latin-1 reading.
        const TMDCalidad::TDocumentoInspeccion d = md->DocumentoInspeccion(QString::fromUtf8(c.Documento));
        SCOPED_TRACE(c.Documento);
        EXPECT_EQ(d.Correcto, QString::fromUtf8(c.Mensaje).isEmpty());
        EXPECT_EQ(d.Mensaje, QString::fromUtf8(c.Mensaje));
        EXPECT_EQ(d.PanelProduccion, c.Panel);
        EXPECT_EQ(d.ImporteHabilitado, c.Importe);
        EXPECT_EQ(d.TiempoHabilitado, c.Tiempo);
        // For OF:700/10 this is 100 ordered less 40 finished, 60. The external operation 700/20
        // proposes none, though its row says 30.
        EXPECT_EQ(d.HayCantidad, c.HayCantidad);
        EXPECT_DOUBLE_EQ(d.Cantidad, c.Cantidad);
        EXPECT_EQ(d.AsignaCuenta, c.Cuenta);
        EXPECT_EQ(d.CodigoCuenta, c.CodigoCuenta);
        EXPECT_EQ(d.CodigoArticulo, QString::fromUtf8(c.Articulo));
    }
    // With every piece finished the quantity is left as it was.
    produccion->Terminada = 100;
    // 100 less 100 leaves nothing, and that is answered as no proposal, not as a proposal of 0.
    EXPECT_FALSE(md->DocumentoInspeccion(QStringLiteral("OF:700/10")).HayCantidad);
    EXPECT_DOUBLE_EQ(md->DocumentoInspeccion(QStringLiteral("OF:700/20")).Tarifa, 2.5);
}

TEST_F(InformesInspeccionTest, TheRangesOfferedAndTheArticleFollowTheDocument)
{
    Documentos();
    // Mostrada is the range the form shows selected. For an operation or a works order it is the
    // last of the offer (G2, G3), for an article's line the first; UI:800/I1 offers G3 and shows
    // none.
    const struct {
        const char* Documento;
        QStringList Gamas;
        const char* Mostrada;
        const char* Articulo;
    } casos[] = {
        // An operation offers its own manual ranges that exist.
        {"OF:700/10", {"G1", "G2"}, "G2", "COMP"},
        {"OT:800", {"G1", "G2", "G3"}, "G3", "OBRA"},
        {"OT:801", {}, "", ""},
        {"UI:800/I1", {"G3"}, "", "OBRA"},
        {"UE:800/E1", {}, "", "OBRA"},
        {"UC:800/C1", {}, "", "COMERCIAL"},
        // A line offers every range of its article, the first shown.
        {"PP:900/1", {"G3", "G1"}, "G3", "ART"},
        {"31/1", {"G3", "G1"}, "G3", "ART"},
        // An operation bought outside is its component.
        {"31/2", {}, "", "COMP"},
        {"31", {}, "", "ART"},
        {"31/9", {}, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Documento);
        // A text no range has, so an expected empty value proves that the call clears the argument
        // and does not merely leave it alone.
        QString mostrada = QStringLiteral("sin tocar");
        EXPECT_EQ(md->GamasDocumentoInspeccion(QString::fromUtf8(c.Documento), mostrada), c.Gamas);
        EXPECT_EQ(mostrada, QString::fromUtf8(c.Mostrada));
        EXPECT_EQ(md->ArticuloInspeccion(QString::fromUtf8(c.Documento)), QString::fromUtf8(c.Articulo));
    }
}

TEST_F(InformesInspeccionTest, ALabelTakesBatchArticleAndDatesFromTheDocument)
{
    // Order, purchase line and receipt are dated one day apart, 20, 21 and 22 June, so the date of
    // a label shows which of them it came from.
    const QDateTime junio(QDate(2026, 6, 20), QTime(0, 0));
    Sql(QStringLiteral("INSERT INTO ORDEN (Numero, FechaEntrega) VALUES (700, ?)"), {junio});
    // The first movement by number, whatever order the engine returns.
    Sql(QStringLiteral("INSERT INTO MOVIMTO (Numero, NumeroDocumento, LineaDocumento, TipoMovimiento, NumeroLote, "
                       "CodigoArticulo, CodigoCuenta, Version) VALUES (9, 700, 10, 'EC', 'L9', 'P', 3, 'V9'), "
                       "(4, 700, 10, 'EOF', 'L4', 'P', 0, 'V4'), (2, 700, 10, 'SOF', 'L2', 'P', 0, 'V2')"));
    Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, FechaEntrega) VALUES (900, 1, ?)"),
        {junio.addDays(1)});
    Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, CodigoProveedor, Fecha) VALUES (31, 7, ?)"),
        {junio.addDays(2)});
    Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, NumeroLote, Version) VALUES "
                       "(31, 1, 'ART', 'B1', 'A'), (31, 2, 'ART2', 'B2', 'B')"));
    // For OF:700/10 movement 4 is the one taken: 2 has a lower number but is a SOF, and 9 is an
    // EC. Operation 20 has no movement, yet keeps the order's date. The number of receipt 32 is
    // read from the document's text, so it is given even though no such receipt exists.
    const struct {
        const char* Documento;
        int Cuenta;
        const char *Articulo, *Lote, *Version;
        QDateTime Entrega;
        int Entrada;
    } casos[] = {
        {"OF:700/10", 0, "P", "L4", "V4", junio, 0},
        {"OF:700/20", 0, "", "", "", junio, 0},
        {"PP:900/1", 0, "", "", "", junio.addDays(1), 0},
        {"31/2", 7, "ART2", "B2", "B", junio.addDays(2), 31},
        // Without a line, or with one that does not read, line 1.
        {"31", 7, "ART", "B1", "A", junio.addDays(2), 31},
        {"RE:31/x", 7, "ART", "B1", "A", junio.addDays(2), 31},
        {"32/1", 0, "", "", "", QDateTime(), 32},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Documento);
        const TMDCalidad::TOrigenEtiqueta o = md->OrigenEtiquetaInspeccion(QString::fromUtf8(c.Documento));
        EXPECT_EQ(o.CodigoCuenta, c.Cuenta);
        EXPECT_EQ(o.CodigoArticulo, QString::fromUtf8(c.Articulo));
        EXPECT_EQ(o.NumeroLote, QString::fromUtf8(c.Lote));
        EXPECT_EQ(o.Version, QString::fromUtf8(c.Version));
        // Only the days are compared. For the receipt that does not exist both sides are invalid
        // dates, which are equal.
        EXPECT_EQ(o.FechaEntrega.date(), c.Entrega.date());
        EXPECT_EQ(o.NumeroEntrada, c.Entrada);
    }
}

TEST_F(InformesInspeccionTest, ANewReportTakesTheLinesOfItsRangePending)
{
    Sql(QStringLiteral("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion, DescripcionAmpliada) VALUES "
                       "('G1', 20, 'Diametro', 'Con calibre'), ('G1', 5, 'Longitud', ''), ('G2', 1, 'Otra', '')"));
    // The answer is the number of lines copied; the line of G2 must stay out. The copies keep the
    // range's own numbers, 5 and 20, in Linea as well as in LineaGamaControl, and are not
    // renumbered 1 and 2.
    EXPECT_EQ(md->CopiarLineasGama(4, QStringLiteral("G1")), 2);
    EXPECT_EQ(
        modulo->FilasSentencia(QStringLiteral("SELECT Linea, LineaGamaControl, Descripcion, "
                                              "DescripcionAmpliada, Estado FROM LINSPECC ORDER BY Linea"),
                               {}),
        (QList<QVariantList>{{5, 5, "Longitud", "", "Pendiente"}, {20, 20, "Diametro", "Con calibre", "Pendiente"}}));
    // A range without lines adds none.
    EXPECT_EQ(md->CopiarLineasGama(5, QStringLiteral("G3")), 0);
}

TEST_F(InformesInspeccionTest, AReportIsCompleteWhenNoLineIsPendingAndItsNonConformitiesAreFound)
{
    // Report 2 shows that a retained line neither keeps a report open nor counts as a rejection.
    // Report 4 has a rejected line beside a pending one, and its rejection is not told while it is
    // incomplete.
    Sql(QStringLiteral("INSERT INTO LINSPECC (NumeroInforme, Linea, Estado) VALUES (1, 1, 'Aceptado'), "
                       "(1, 2, 'Pendiente'), (2, 1, 'Aceptado'), (2, 2, 'Retenido'), (3, 1, 'No Aceptado'), "
                       "(3, 2, 'Aceptado'), (4, 1, 'No Aceptado'), (4, 2, 'Pendiente')"));
    const struct {
        int Informe;
        bool Completa, Rechazo;
    } casos[] = {{1, false, false}, {2, true, false}, {3, true, true}, {4, false, false}};
    for (const auto& c : casos) {
        // Starts as true so that the cases expecting false prove the method writes it, also for an
        // incomplete report.
        bool rechazo = true;
        EXPECT_EQ(md->InspeccionCompleta(c.Informe, &rechazo), c.Completa) << c.Informe;
        EXPECT_EQ(rechazo, c.Rechazo) << c.Informe;
    }

    // NumeroInforme is here the number of the non-conformity itself; the inspection it comes from
    // is in the document, after "II:". Two belong to report 3, and the lower number, 5, is
    // answered. "II:30" must not pass for report 3.
    Sql(QStringLiteral("INSERT INTO NOCONFM (NumeroInforme, NumeroDocumento, CodigoArticulo) VALUES "
                       "(12, 'II:3', 'A'), (5, 'II:3', 'B'), (7, 'II:30', 'A')"));
    EXPECT_EQ(md->NoConformidadInspeccion(3), 5);
    // 0 stands for no non-conformity.
    EXPECT_EQ(md->NoConformidadInspeccion(4), 0);
    // Rows 12 and 7 go in in that order and come back ascending.
    EXPECT_EQ(md->NoConformidadesArticulo(QStringLiteral("A")), (QList<int>{7, 12}));
    EXPECT_TRUE(md->NoConformidadesArticulo(QStringLiteral("C")).isEmpty());
}

TEST_F(InformesInspeccionTest, ABatchHasPendingInspectionsWhileAReportOfItsOrderIsPending)
{
    // Batch L1 of article P made by order 12, L2 by order 1 (whose report
    // "OF:1/10" must not be taken for one of order 12's "OF:12/10").
    Sql(QStringLiteral("INSERT INTO MOVIMTO (Numero, CodigoArticulo, NumeroLote, TipoMovimiento, NumeroDocumento) "
                       "VALUES (1, 'P', 'L1', 'EOF', 12), (2, 'P', 'L2', 'EOF', 1), (3, 'P', 'L3', 'EC', 12)"));
    // Both orders have a report, but finished ones, so having been inspected is not enough to make
    // a batch pending.
    Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, Estado) VALUES "
                       "(1, 'OF:12/10', 'Terminado'), (2, 'OF:1/10', 'Terminado')"));
    EXPECT_FALSE(md->TieneInspeccionesPendientes(QStringLiteral("P"), QStringLiteral("L1")));
    // A report on another operation of order 12 is enough: the way goes from the batch to its EOF
    // movement, from there to the order, and then to the reports of any of its operations.
    Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, Estado) VALUES "
                       "(3, 'OF:12/20', 'Pendiente')"));
    EXPECT_TRUE(md->TieneInspeccionesPendientes(QStringLiteral("P"), QStringLiteral("L1")));
    // "OF:12/20" also begins with "OF:1"; the order number has to be matched up to the slash for
    // L2 to stay free.
    EXPECT_FALSE(md->TieneInspeccionesPendientes(QStringLiteral("P"), QStringLiteral("L2")));
    // Only production receipts bring a batch in; nothing without article or batch.
    EXPECT_FALSE(md->TieneInspeccionesPendientes(QStringLiteral("P"), QStringLiteral("L3")));
    EXPECT_FALSE(md->TieneInspeccionesPendientes(QString(), QStringLiteral("L1")));
    EXPECT_FALSE(md->TieneInspeccionesPendientes(QStringLiteral("P"), QString()));
}

TEST_F(InformesInspeccionTest, AReportGoesWithItsLinesNonConformitiesAndTransfersAllOrNothing)
{
    Documentos();
    Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, CodigoArticulo) VALUES "
                       "(1, '31/1', ''), (2, 'OF:700/10', 'COMP'), (3, '31/1', '')"));
    Sql(QStringLiteral("INSERT INTO LINSPECC (NumeroInforme, Linea) VALUES (1, 1), (1, 2), (2, 1), (3, 1)"));
    // "II:10" begins like "II:1" and must outlive the deletion of report 1, which the count of 2
    // afterwards checks.
    Sql(QStringLiteral("INSERT INTO NOCONFM (NumeroInforme, NumeroDocumento) VALUES (1, 'II:1'), (2, 'II:2'), "
                       "(3, 'II:10')"));
    // The table name is joined to the text because a name cannot be bound as a parameter. A query
    // that returns no row counts as 0.
    auto cuenta = [this](const QString& Tabla) {
        return modulo->FilasSentencia(QStringLiteral("SELECT COUNT(*) FROM ") + Tabla, {}).value(0).value(0).toInt();
    };
    QString motivo;
    ASSERT_TRUE(md->EliminarInspeccion(1, motivo)) << motivo.toStdString();
    // A receipt report: undone, and its transfers of the line's article gone.
    EXPECT_EQ(produccion->Llamadas, (QStringList{"D1", "T1:ART"}));
    // Of three reports two stay, of four lines the two of reports 2 and 3, and of three
    // non-conformities one goes.
    EXPECT_EQ(cuenta(QStringLiteral("INSPECC")), 2);
    EXPECT_EQ(cuenta(QStringLiteral("LINSPECC")), 2);
    EXPECT_EQ(cuenta(QStringLiteral("NOCONFM")), 2);
    // An operation's report: undone, no transfers to remove.
    produccion->Llamadas.clear();
    ASSERT_TRUE(md->EliminarInspeccion(2, motivo));
    EXPECT_EQ(produccion->Llamadas, QStringList{"D2"});
    EXPECT_EQ(cuenta(QStringLiteral("NOCONFM")), 1);

    // Inside a transaction already open the deletion is a part of it: undone
    // with it, the report never left alone.
    fw::db::TDbConnection* c = inic->Database()->Conexion();
    // The transaction is opened on the company's own connection, the one whose rollback must take
    // the deletion with it.
    ASSERT_TRUE(c->BeginTransaction());
    ASSERT_TRUE(md->EliminarInspeccion(3, motivo));
    ASSERT_TRUE(c->Rollback());
    // Report 3 and its single line are back. Had the deletion committed on its own, the rollback
    // would have had nothing to restore and both counts would be 0.
    EXPECT_EQ(cuenta(QStringLiteral("INSPECC")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("LINSPECC")), 1);

    // A report that does not exist is refused with a reason, not passed over as already deleted.
    EXPECT_FALSE(md->EliminarInspeccion(99, motivo));
    EXPECT_FALSE(motivo.isEmpty());
}

// The new tables keep their widths on every engine.
TEST_F(InformesInspeccionTest, DemeritsAndRangeHistoryKeepTheirWidths)
{
    Sql(QStringLiteral("INSERT INTO DEMERITO (Codigo, Descripcion, Puntos) VALUES (1, ?, 40)"), {QString(40, u'x')});
    // The statement answers with the error's text, so a text that is not empty is the refusal
    // expected: 41 characters, one more than the row before.
    EXPECT_FALSE(modulo
                     ->EjecutarSentenciaSQLParametros(
                         QStringLiteral("INSERT INTO DEMERITO (Codigo, Descripcion, Puntos) VALUES (2, ?, 40)"),
                         QStringLiteral("Database"), QStringLiteral("Silenciosa"), {QString(41, u'x')})
                     .isEmpty());
    Sql(QStringLiteral("INSERT INTO HGCNTROL (Codigo, Linea, Nivel, Modificacion) VALUES ('G1', 1, 'B', 'Cota')"));
    // Seven characters are too many for Nivel, while the "B" of the row before goes in.
    EXPECT_FALSE(modulo
                     ->EjecutarSentenciaSQLParametros(
                         QStringLiteral("INSERT INTO HGCNTROL (Codigo, Linea, Nivel) VALUES ('G1', 2, '1234567')"),
                         QStringLiteral("Database"), QStringLiteral("Silenciosa"), {})
                     .isEmpty());
    // Nothing is read back: the insertion itself shows that LGCNTROL has these columns and that
    // they take texts such as "10...20".
    Sql(QStringLiteral("INSERT INTO LGCNTROL (Codigo, Linea, Especificacion, NCA, TipoCaracteristica, Muestra, "
                       "Frecuencia, Instrumento, MetodoAnalisis, Condiciones, PlanReaccion, Observaciones) "
                       "VALUES ('G1', 1, '10...20', 'II', 'Critica', '5', 'Lote', 'Calibre', 'Directo', "
                       "'20 C', 'Parar', 'Nada')"));
}

} // namespace
