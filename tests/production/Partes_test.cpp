// Posting a work report: the report completed from its operation, the work
// ticket, the materials consumed (reserved and oldest batches, waste,
// hand-deducted components), the receipts of finished and defective pieces
// at their unit cost, the report of a next operation that starts by itself,
// and a posting that stops keeping nothing of itself.
#include "tests/production/ProduccionFixture.h"

namespace {

// Order 700 makes 10 P: operations 10 ("Sig:3"), 20 and 30 of P at their
// sequences; operation 10 consumes 2 M a piece and hands back 0.5 W of
// waste. Operator 4 reports; the reports that follow by themselves are
// operator 6's, the default one.
class PartesTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"),
                  QStringLiteral("NO"));
        // The test's own parameters in place of the defaults.
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, OperarioPorDefecto, SolicitarDtoMateriales) "
                           "VALUES (1, 6, 'SI')"));
        Sql(QStringLiteral("INSERT INTO PARAPRIM (IdRegistro, ActANoControl, ActParadaImputable, "
                           "ActParadaNoImputable) VALUES (1, 60, 70, 80)"));
        Sql(QStringLiteral("INSERT INTO INCIDENC (Codigo, Imputable) VALUES (1, 'NO')"));
        for (const char* a : {"P", "M", "W"})
            Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, PrecioStandard) VALUES (?, ?, 1)"),
                {QString::fromUtf8(a), QStringLiteral("Artículo ") + QString::fromUtf8(a)});
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Fecha, Situacion, CodigoCliente) "
                           "VALUES (700, 'P', 10, ?, 'Abierta', 9)"),
            {F(2026, 6, 1)});
        Operacion700(10, 10, QStringLiteral("Interna"), QStringLiteral("Sig:3"));
        Operacion700(20, 20, QStringLiteral("Interna"), QString());
        Operacion700(30, 30, QStringLiteral("Interna"), QString());
        Componente(10, QStringLiteral("M"), 2, QStringLiteral("Pieza"));
        Componente(10, QStringLiteral("W"), 0.5, QStringLiteral("Desperdicio"));
        // Stock of M to consume.
        Entrada(QStringLiteral("M"), 100, QString());
    }
    void Operacion700(int Secuencia, int Operacion, const QString& Tipo, const QString& PERT)
    {
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, "
                           "Cantidad, TipoOperacion, TiempoPreparacionPrev, TiempoEjecucionPrev, UnidadTiempo, "
                           "Tarifa, OperacionPERT, OperacionCronometrada, SituacionOrden) "
                           "VALUES (700, ?, 'P', ?, 10, ?, 1, 0.5, 'Horas', 20, ?, 'NO', 'Abierta')"),
            {Secuencia, Operacion, Tipo, PERT});
    }
    void Componente(int Operacion, const QString& Articulo, double Cantidad, const QString& Tipo,
                    const QString& Manual = QStringLiteral("NO"))
    {
        Sql(QStringLiteral(
                "INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, "
                "Descripcion, Cantidad, Tipo, DescuentoManual, Precio) VALUES (700, ?, 'P', ?, ?, ?, ?, ?, 0)"),
            {Operacion, Articulo, Articulo, Cantidad, Tipo, Manual});
    }
    void Entrada(const QString& Articulo, double Cantidad, const QString& Lote, const QDateTime& Dia = F(2026, 5, 1))
    {
        TDatosMovimiento d;
        d.CodigoArticulo = Articulo;
        d.Fecha = Dia.date();
        d.Hora = QTime(8, 0);
        d.TipoMovimiento = QStringLiteral("EC");
        d.Cantidad = Cantidad;
        d.Precio = 3;
        d.Importe = 3 * Cantidad;
        d.NumeroLote = Lote;
        int numero = 0;
        QString error;
        ASSERT_TRUE(md->InsertarMovimiento(d, numero, error)) << error.toStdString();
    }
    // A report of operator Operario at 8:00 on 2 June.
    void Informe(int Operario, int Numero, int Secuencia, double Terminada, double Defectuosas = 0,
                 const QString& Grado = QStringLiteral("2"), double Preparacion = 0, double Ejecucion = 2,
                 const QString& Contables = QStringLiteral("SI"), int Incidencia = 0)
    {
        Sql(QStringLiteral("INSERT INTO PARTE (CodigoOperario, Fecha, Hora, NumeroParte, NumeroOrden, "
                           "NumeroSecuencia, CantidadTerminada, CantidadDefectuosas, GradoAvance, TiempoPreparacion, "
                           "TiempoEjecucion, Tarifa, PiezasContables, CodigoIncidencia) "
                           "VALUES (?, ?, ?, ?, 700, ?, ?, ?, ?, ?, ?, 20, ?, ?)"),
            {Operario, F(2026, 6, 2), QTime(8, 0), Numero, Secuencia, Terminada, Defectuosas, Grado, Preparacion,
             Ejecucion, Contables, Incidencia});
    }
    bool Postar(int Operario, int Numero, const QTime& Hora = QTime(8, 0))
    {
        return mdp->ActualizarParte(Operario, F(2026, 6, 2), Hora, Numero);
    }
    // Rows whose times read the same on every engine (whole seconds).
    QString FilasHora(const QString& Sentencia) { return Filas(Sentencia).remove(QStringLiteral(".000")); }
    QString Movimientos()
    {
        return Filas(QStringLiteral("SELECT TipoMovimiento, CodigoArticulo, Cantidad, LineaDocumento, NumeroLote "
                                    "FROM MOVIMTO WHERE NumeroDocumento = 700 ORDER BY Numero"));
    }
};

TEST_F(PartesTest, AReportConsumesItsMaterialsAndAtTheLastOperationIsReceivedAtItsCost)
{
    // Operation 10 is not the last: 4 pieces consume 8 M and hand back 2 W;
    // the defective piece alone is received. (Nothing follows by itself.)
    Sql(QStringLiteral("UPDATE OORDEN SET OperacionPERT = ''"));
    Informe(4, 1, 10, 3, 1);
    ASSERT_TRUE(Postar(4, 1)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(Movimientos(), QStringLiteral("SOF|M|8|10|;EDE|W|2|10|;EDF|P|1|10|"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Linea, CodigoMaterial, Descripcion, Cantidad, NumeroOperacion FROM PARTMAT "
                                   "ORDER BY Linea")),
              QStringLiteral("1|M|Artículo M|8|10;2|W|Artículo W|2|10"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoComponente, NumeroOperacion, NumeroMovimientoEntrada FROM PARTE")),
              QStringLiteral("P|10|0"));
    const QString salida = Filas(QStringLiteral("SELECT NumeroMovimientoSalida FROM PARTE"));
    EXPECT_EQ(salida.split(QStringLiteral("\r\n")).size(), 2);

    // Posting it again replaces its materials and its ticket, and updates
    // its receipt; the report lists only the movements it has now.
    const QString defectuosa = Filas(QStringLiteral("SELECT NumeroMovimientoDefect FROM PARTE"));
    ASSERT_TRUE(Postar(4, 1)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM MOVIMTO WHERE NumeroDocumento = 700")), QStringLiteral("3"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTMAT")), QStringLiteral("2"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroMovimientoDefect FROM PARTE")), defectuosa);
    EXPECT_NE(Filas(QStringLiteral("SELECT NumeroMovimientoSalida FROM PARTE")), salida);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroMovimientoSalida FROM PARTE")),
              Filas(QStringLiteral("SELECT Numero FROM MOVIMTO WHERE NumeroDocumento = 700 "
                                   "AND TipoMovimiento IN ('SOF', 'EDE') ORDER BY Numero"))
                  .replace(u';', QStringLiteral("\r\n")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoOperario, NumeroParte, Cantidad FROM BONO")), QStringLiteral("4|1|4"));

    // At the last operation the finished pieces enter at the unit cost:
    // operation 10's 20 × 2 and 8 M at 3 over its 4 pieces (10 + 6), and
    // operation 30's 20 × 2 over its 5 (8).
    Informe(4, 7, 30, 5);
    ASSERT_TRUE(Postar(4, 7)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT TipoMovimiento, Cantidad, Precio, Importe, CodigoCuenta FROM MOVIMTO "
                                   "WHERE TipoMovimiento = 'EOF'")),
              QStringLiteral("EOF|5|24|120|9"));
    const QString eof = Filas(QStringLiteral("SELECT NumeroMovimientoEntrada FROM PARTE WHERE NumeroParte = 7"));
    EXPECT_NE(eof, QStringLiteral("0"));
    // Posted again, the same receipt is updated; corrected to no finished
    // pieces, the receipt is taken back.
    Sql(QStringLiteral("UPDATE PARTE SET CantidadTerminada = 4 WHERE NumeroParte = 7"));
    ASSERT_TRUE(Postar(4, 7)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT Numero, Cantidad FROM MOVIMTO WHERE TipoMovimiento = 'EOF'")),
              eof + QStringLiteral("|4"));
    EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("P")), 4);
    Sql(QStringLiteral("UPDATE PARTE SET CantidadTerminada = 0 WHERE NumeroParte = 7"));
    ASSERT_TRUE(Postar(4, 7)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT Numero, Cantidad FROM MOVIMTO WHERE TipoMovimiento = 'EOF'")),
              eof + QStringLiteral("|0"));
    EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("P")), 0);
}

TEST_F(PartesTest, PiecesThatDoNotCountMoveNothing)
{
    Informe(4, 1, 30, 5, 1, QStringLiteral("2"), 0, 2, QStringLiteral("NO"));
    ASSERT_TRUE(Postar(4, 1));
    EXPECT_EQ(Movimientos(), QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoComponente, NumeroOperacion FROM PARTE")), QStringLiteral("P|30"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")), QStringLiteral("1"));
}

TEST_F(PartesTest, AReportWhosePiecesStopCountingPostedAgainMovesNothing)
{
    // Posted while its pieces count, then turned "NO" and posted again, a
    // report leaves what one posting of a "NO" report leaves: its ticket
    // and no material or receipt, the report naming none. Turned back, it
    // consumes and receives anew. (Nothing follows by itself.)
    Sql(QStringLiteral("UPDATE OORDEN SET OperacionPERT = ''"));
    const struct {
        int Secuencia;
        double Terminada, Defectuosas;
        const char* Movimientos;
        int Materiales;
        double StockP, StockM;
    } casos[] = {
        // Not the last operation: 3 finished and 1 defective piece take
        // 8 M, hand back 2 W, and the defective piece is received (apart
        // from the stock).
        {10, 3, 1, "SOF|M|8|10|;EDE|W|2|10|;EDF|P|1|10|", 2, 0, 92},
        // The last: 5 finished and 2 defective pieces are received.
        {30, 5, 2, "EOF|P|5|30|;EDF|P|2|30|", 0, 5, 100},
        // Finished pieces only, not the last operation: 4 pieces take 8 M
        // and hand back 2 W; there is no receipt, only the materials.
        {10, 4, 0, "SOF|M|8|10|;EDE|W|2|10|", 2, 0, 92},
    };
    const auto informe = [this] {
        return Filas(QStringLiteral("SELECT PiezasContables, NumeroMovimientoEntrada, NumeroMovimientoDefect, "
                                    "NumeroMovimientoSalida FROM PARTE"));
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Secuencia);
        for (const char* tabla : {"PARTE", "BONO", "PARTMAT"})
            Sql(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
        Sql(QStringLiteral("DELETE FROM MOVIMTO WHERE NumeroDocumento = 700"));
        // What one posting of the report as "NO" leaves.
        Informe(4, 2, c.Secuencia, c.Terminada, c.Defectuosas, QStringLiteral("2"), 0, 2, QStringLiteral("NO"));
        ASSERT_TRUE(Postar(4, 2)) << mdp->MotivoParte.toStdString();
        const QString una = informe();
        EXPECT_EQ(una, QStringLiteral("NO|0|0|"));
        Sql(QStringLiteral("DELETE FROM PARTE"));
        Sql(QStringLiteral("DELETE FROM BONO"));

        Informe(4, 2, c.Secuencia, c.Terminada, c.Defectuosas);
        ASSERT_TRUE(Postar(4, 2)) << mdp->MotivoParte.toStdString();
        ASSERT_EQ(Movimientos(), QString::fromUtf8(c.Movimientos));
        ASSERT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTMAT")), QString::number(c.Materiales));
        ASSERT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("P")), c.StockP);

        Sql(QStringLiteral("UPDATE PARTE SET PiezasContables = 'NO'"));
        // A movement the warehouse does not remove stops the posting, which
        // keeps nothing of itself: the first to go is the receipt.
        const QString antes = informe();
        // (the finished pieces', else the defective ones', else the first
        // material's).
        const QString primero =
            c.Secuencia == 30    ? Filas(QStringLiteral("SELECT NumeroMovimientoEntrada FROM PARTE"))
            : c.Defectuosas != 0 ? Filas(QStringLiteral("SELECT NumeroMovimientoDefect FROM PARTE"))
                                 : Filas(QStringLiteral("SELECT NumeroMovimientoSalida FROM PARTE"))
                                       .section(u'\n', 0, 0)
                                       .trimmed();
        TMDAlmacen::RutinasRedefinidas = QStringLiteral(":EliminarMovimiento:");
        TMDAlmacen::MDAlmacenExt().EliminarMovimiento = [](int) { return false; };
        EXPECT_FALSE(Postar(4, 2));
        TMDAlmacen::RutinasRedefinidas.clear();
        TMDAlmacen::MDAlmacenExt() = TMDAlmacenExt();
        EXPECT_EQ(mdp->MotivoParte, QStringLiteral("¡Movimiento ") + primero + QStringLiteral(" no eliminado!"));
        EXPECT_EQ(Movimientos(), QString::fromUtf8(c.Movimientos));
        EXPECT_EQ(informe(), antes);

        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            ASSERT_TRUE(Postar(4, 2)) << mdp->MotivoParte.toStdString();
            EXPECT_EQ(Movimientos(), QString());
            EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTMAT")), QStringLiteral("0"));
            EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("P")), 0);
            EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("M")), 100);
            EXPECT_EQ(informe(), una);
            EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoOperario, NumeroParte, Cantidad FROM BONO")),
                      QStringLiteral("4|2|") + QString::number(c.Terminada + c.Defectuosas));
        }

        Sql(QStringLiteral("UPDATE PARTE SET PiezasContables = 'SI'"));
        ASSERT_TRUE(Postar(4, 2)) << mdp->MotivoParte.toStdString();
        EXPECT_EQ(Movimientos(), QString::fromUtf8(c.Movimientos));
        EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTMAT")), QString::number(c.Materiales));
        EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("P")), c.StockP);
        EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("M")), c.StockM);
    }
}

TEST_F(PartesTest, TheWorkTicketOfAnOperatorsReport)
{
    const struct {
        int Operario;
        const char* Grado;
        double Preparacion, Ejecucion, Terminada;
        int Incidencia;
        const char* Bono;
    } casos[] = {
        // Execution: planned time per piece, the time worked, uncontrolled.
        {4, "2", 0, 2, 3, 0, "4|1|0.5|Horas|2|A No Control|60|3"},
        // Preparation.
        {4, "2", 1.5, 2, 3, 0, "4|1|1|Horas|1.5|A No Control|60|3"},
        // Started only: no ticket.
        {4, "1", 0, 0, 0, 0, ""},
        // Nobody's (bought) work: no ticket.
        {0, "2", 0, 2, 3, 0, ""},
        // A stoppage not chargeable, and one whose incident is not known.
        {4, "2", 0, 2, 0, 1, "4|1|0.5|Horas|2|Parada No Imputable|80|0"},
        {4, "2", 0, 2, 0, 5, "4|1|0.5|Horas|2|Parada Imputable|70|0"},
    };
    for (const auto& c : casos) {
        Sql(QStringLiteral("DELETE FROM PARTE"));
        Sql(QStringLiteral("DELETE FROM BONO"));
        Informe(c.Operario, 1, 20, c.Terminada, 0, QString::fromUtf8(c.Grado), c.Preparacion, c.Ejecucion,
                QStringLiteral("NO"), c.Incidencia);
        ASSERT_TRUE(Postar(c.Operario, 1)) << mdp->MotivoParte.toStdString();
        EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoOperario, NumeroParte, TiempoPrevisto, UnidadTiempo, Tiempo, "
                                       "TipoTrabajo, Actividad, Cantidad FROM BONO")),
                  QString::fromUtf8(c.Bono))
            << c.Operario << c.Grado << c.Incidencia;
    }
}

TEST_F(PartesTest, TheNextOperationStartsByItselfFromGradeTwo)
{
    // Grade 1: nothing follows.
    Informe(4, 0, 10, 0, 0, QStringLiteral("1"), 0, 0);
    ASSERT_TRUE(Postar(4, 0));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTE")), QStringLiteral("1"));

    // Grade 2 of an unnumbered report: the next operation's report one
    // second later (though another operator's moment is free), by the
    // default operator, with the same pieces and its planned time; posted
    // in turn.
    Sql(QStringLiteral("DELETE FROM PARTE"));
    Informe(4, 0, 10, 6);
    ASSERT_TRUE(Postar(4, 0)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(FilasHora(QStringLiteral("SELECT CodigoOperario, Hora, NumeroParte, NumeroSecuencia, NumeroOperacion, "
                                       "CantidadTerminada, GradoAvance, TiempoEjecucion, PiezasContables "
                                       "FROM PARTE WHERE NumeroSecuencia = 20")),
              QStringLiteral("6|08:00:01|0|20|20|6|2|3|SI"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")), QStringLiteral("2"));

    // A numbered report's successor takes the next number at the same
    // moment; a bought operation is charged by whole batches: 25 pieces in
    // batches of 10 are 3.
    Sql(QStringLiteral("DELETE FROM PARTE"));
    Sql(QStringLiteral("UPDATE OORDEN SET TipoOperacion = 'Externa', CantidadLote = 10, Tarifa = 7 "
                       "WHERE NumeroSecuencia = 20"));
    Informe(4, 5, 10, 25, 0, QStringLiteral("3"));
    ASSERT_TRUE(Postar(4, 5)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(FilasHora(QStringLiteral("SELECT CodigoOperario, Hora, NumeroParte, CantidadTerminada, GradoAvance, "
                                       "TiempoPreparacion, Importe FROM PARTE WHERE NumeroSecuencia = 20")),
              QStringLiteral("0|08:00:00|6|25|3|1|21"));
}

TEST_F(PartesTest, AReportTakesReservedBatchesFirstThenTheOldest)
{
    Controles(QStringLiteral("NO"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"),
              QStringLiteral("NO"));
    Sql(QStringLiteral("DELETE FROM MOVIMTO"));
    Entrada(QStringLiteral("M"), 20, QStringLiteral("A1"));
    Entrada(QStringLiteral("M"), 4, QStringLiteral("R1"));
    Entrada(QStringLiteral("M"), 30, QStringLiteral("B1"));
    Entrada(QStringLiteral("M"), 3, QStringLiteral("A0"));
    // Two batches reserved: R1 after the oldest in batch order, A0 before.
    Sql(QStringLiteral("UPDATE ORDEN SET NumerosLoteReservados = ? WHERE Numero = 700"),
        {QStringLiteral("M;R1\r\nX;Z9\r\nM;A0\r\n")});
    // 5 pieces need 10 M: the reserved 4 and 3, then 3 of the oldest other
    // than those (A0 is not taken again); waste takes no batch.
    Informe(4, 1, 10, 5);
    ASSERT_TRUE(Postar(4, 1)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT TipoMovimiento, CodigoArticulo, Cantidad, NumeroLote FROM MOVIMTO "
                                   "WHERE NumeroDocumento = 700 ORDER BY Numero")),
              QStringLiteral("SOF|M|4|R1;SOF|M|3|A0;SOF|M|3|A1;EDE|W|2.5|"));
}

TEST_F(PartesTest, HandDeductedComponentsAndThoseBoughtForTheOperation)
{
    // A hand-deducted component without quantity asks one per piece: 2 for
    // 5 finished and 1 defective pieces are 12.
    Componente(10, QStringLiteral("H"), 0, QStringLiteral("Pieza"), QStringLiteral("SI"));
    Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('H', 'Hilo')"));
    // M was bought for this very operation.
    Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Destino) "
                       "VALUES (33, 1, 'M', 'OF:700/10')"));
    Informe(4, 1, 10, 5, 1);
    Responder({QStringLiteral("2")});
    ASSERT_TRUE(Postar(4, 1)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT TipoMovimiento, CodigoArticulo, Cantidad FROM MOVIMTO "
                                   "WHERE NumeroDocumento = 700 AND TipoMovimiento <> 'EDF' ORDER BY Numero")),
              QStringLiteral("EDE|W|3;SOF|H|12"));

    // With stock kept of such entries M is issued too; hand-deducted
    // components are not asked for when the parameters say so.
    Sql(QStringLiteral("UPDATE PARAPROD SET MantenerStockEntradasComp = 'SI', SolicitarDtoMateriales = 'NO'"));
    Responder({});
    ASSERT_TRUE(Postar(4, 1)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT TipoMovimiento, CodigoArticulo, Cantidad FROM MOVIMTO "
                                   "WHERE NumeroDocumento = 700 AND TipoMovimiento <> 'EDF' ORDER BY Numero")),
              QStringLiteral("SOF|M|12;EDE|W|3"));
}

TEST_F(PartesTest, APostingThatStopsKeepsNothingOfItself)
{
    Informe(4, 1, 30, 5);
    Sql(QStringLiteral("UPDATE CORDEN SET NumeroOperacion = 30"));
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":InsertarMovimiento:");
    TMDAlmacen::MDAlmacenExt().InsertarMovimiento = [this](const TDatosMovimiento& d, int& Numero, QString& Error) {
        if (d.TipoMovimiento == QLatin1String("EOF")) {
            Error = QStringLiteral("Almacén cerrado");
            return false;
        }
        TMDAlmacen::RutinasRedefinidas.clear();
        const bool ok = md->InsertarMovimiento(d, Numero, Error);
        TMDAlmacen::RutinasRedefinidas = QStringLiteral(":InsertarMovimiento:");
        return ok;
    };
    EXPECT_FALSE(Postar(4, 1));
    TMDAlmacen::RutinasRedefinidas.clear();
    TMDAlmacen::MDAlmacenExt() = TMDAlmacenExt();
    EXPECT_EQ(mdp->MotivoParte, QStringLiteral("¡Movimiento EOF no actualizado!. Motivo: Almacén cerrado"));
    EXPECT_EQ(Movimientos(), QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTMAT")), QStringLiteral("0"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")), QStringLiteral("0"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoComponente, NumeroMovimientoSalida FROM PARTE")), QStringLiteral("|"));

    // A report that does not exist.
    EXPECT_FALSE(Postar(4, 9));
    EXPECT_EQ(mdp->MotivoParte, QStringLiteral("Registro no encontrado en la tabla PARTE"));
}

TEST_F(PartesTest, UnpostingUndoesTheReportAndTheReportsItsPostingWrote)
{
    // Operations 10 and 20 start the next one: one report of 6 pieces at
    // operation 10 writes the reports of 20 and 30, and 30 receives them.
    Sql(QStringLiteral("UPDATE OORDEN SET OperacionPERT = 'Sig:3' WHERE NumeroSecuencia = 20"));
    Informe(4, 0, 10, 6, 1);
    ASSERT_TRUE(Postar(4, 0)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(FilasHora(QStringLiteral("SELECT NumeroSecuencia, Hora FROM PARTE ORDER BY NumeroSecuencia")),
              QStringLiteral("10|08:00:00;20|08:00:01;30|08:00:02"));
    EXPECT_EQ(Movimientos(), QStringLiteral("SOF|M|14|10|;EDE|W|3.5|10|;EDF|P|1|10|;EOF|P|6|30|"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")), QStringLiteral("3"));

    const QString numeros = QStringLiteral("SELECT NumeroMovimientoEntrada, NumeroMovimientoDefect, "
                                           "NumeroMovimientoSalida FROM PARTE WHERE CodigoOperario = 4");
    ASSERT_NE(Filas(numeros), QStringLiteral("0|0|"));
    ASSERT_TRUE(mdp->DesactualizarParte(4, F(2026, 6, 2), QTime(8, 0), 0));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia FROM PARTE")), QStringLiteral("10"));
    EXPECT_EQ(Movimientos(), QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTMAT")), QStringLiteral("0"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")), QStringLiteral("0"));
    // The report names none of the movements that went.
    EXPECT_EQ(Filas(numeros), QStringLiteral("0|0|"));

    // A next report whose pieces were changed after the posting is not
    // its own any more, and stays; unposted again the report names none
    // of the movements that went, as the first time.
    ASSERT_TRUE(Postar(4, 0)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(Movimientos(), QStringLiteral("SOF|M|14|10|;EDE|W|3.5|10|;EDF|P|1|10|;EOF|P|6|30|"));
    Sql(QStringLiteral("UPDATE PARTE SET CantidadTerminada = 5 WHERE NumeroSecuencia = 20"));
    ASSERT_TRUE(mdp->DesactualizarParte(4, F(2026, 6, 2), QTime(8, 0), 0));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia FROM PARTE ORDER BY NumeroSecuencia")),
              QStringLiteral("10;20;30"));
    EXPECT_EQ(Movimientos(), QStringLiteral("EOF|P|6|30|"));
    EXPECT_EQ(Filas(numeros), QStringLiteral("0|0|"));
}

TEST_F(PartesTest, UnpostingAReportWhosePiecesDoNotCountUndoesWhatItsPostingWrote)
{
    // Operations 10 and 20 start the next one, and 20 takes 3 M a piece.
    // 5 pieces reported at operation 10 write the reports of 20 and 30,
    // which count: 20 takes 15 M, 30 receives the 5 pieces.
    Sql(QStringLiteral("UPDATE OORDEN SET OperacionPERT = 'Sig:3' WHERE NumeroSecuencia = 20"));
    Componente(20, QStringLiteral("M"), 3, QStringLiteral("Pieza"));
    const struct {
        const char* Contables;
        const char* Movimientos;
    } casos[] = {
        // Posted while its pieces do not count: nothing of its own moves.
        {"NO", "SOF|M|15|20|;EOF|P|5|30|"},
        // Posted while they count (6 pieces take 12 M, hand back 3 W, the
        // defective one is received) and turned "NO" since: what that
        // posting moved goes all the same.
        {"SI", "SOF|M|12|10|;EDE|W|3|10|;EDF|P|1|10|;SOF|M|15|20|;EOF|P|5|30|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Contables);
        for (const char* tabla : {"PARTE", "BONO", "PARTMAT"})
            Sql(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
        Sql(QStringLiteral("DELETE FROM MOVIMTO WHERE NumeroDocumento = 700"));
        Informe(4, 0, 10, 5, 1, QStringLiteral("2"), 0, 2, QString::fromUtf8(c.Contables));
        ASSERT_TRUE(Postar(4, 0)) << mdp->MotivoParte.toStdString();
        Sql(QStringLiteral("UPDATE PARTE SET PiezasContables = 'NO' WHERE NumeroSecuencia = 10"));
        EXPECT_EQ(FilasHora(QStringLiteral("SELECT CodigoOperario, NumeroSecuencia, Hora, CantidadTerminada, "
                                           "PiezasContables FROM PARTE ORDER BY NumeroSecuencia")),
                  QStringLiteral("4|10|08:00:00|5|NO;6|20|08:00:01|5|SI;6|30|08:00:02|5|SI"));
        EXPECT_EQ(Movimientos(), QString::fromUtf8(c.Movimientos));
        EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")), QStringLiteral("3"));
        EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("P")), 5);

        ASSERT_TRUE(mdp->DesactualizarParte(4, F(2026, 6, 2), QTime(8, 0), 0));
        EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia, PiezasContables FROM PARTE")), QStringLiteral("10|NO"));
        EXPECT_EQ(Movimientos(), QString());
        EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTMAT")), QStringLiteral("0"));
        EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")), QStringLiteral("0"));
        EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("P")), 0);
        EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("M")), 100);
    }
}

TEST_F(PartesTest, AFollowOnReportWhosePiecesWereTurnedNotCountingIsStillItsOriginsToReplace)
{
    // Operations 10 and 20 start the next one, and 20 takes 3 M a piece.
    // The report operation 10's posting wrote for 20 is turned "NO" (as
    // the adjustment of countable pieces does): it stays the posting's own,
    // so posting the origin again replaces it, with what it moved and the
    // report it wrote in turn, and unposting the origin takes it away.
    Sql(QStringLiteral("UPDATE OORDEN SET OperacionPERT = 'Sig:3' WHERE NumeroSecuencia = 20"));
    Componente(20, QStringLiteral("M"), 3, QStringLiteral("Pieza"));
    const auto partes = [this] {
        return FilasHora(QStringLiteral("SELECT CodigoOperario, NumeroSecuencia, Hora, CantidadTerminada, "
                                        "PiezasContables FROM PARTE ORDER BY NumeroSecuencia, Hora"));
    };
    const QString cadena = QStringLiteral("4|10|08:00:00|6|SI;6|20|08:00:01|6|SI;6|30|08:00:02|6|SI");
    const QString movimientos = QStringLiteral("SOF|M|12|10|;EDE|W|3|10|;SOF|M|18|20|;EOF|P|6|30|");
    Informe(4, 0, 10, 6);
    ASSERT_TRUE(Postar(4, 0)) << mdp->MotivoParte.toStdString();
    ASSERT_EQ(partes(), cadena);
    ASSERT_EQ(Movimientos(), movimientos);

    Sql(QStringLiteral("UPDATE PARTE SET PiezasContables = 'NO' WHERE NumeroSecuencia = 20"));
    ASSERT_TRUE(Postar(4, 0)) << mdp->MotivoParte.toStdString();
    EXPECT_EQ(partes(), cadena);
    EXPECT_EQ(Movimientos(), movimientos);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTMAT")), QStringLiteral("3"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("P")), 6);
    EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("M")), 70);

    Sql(QStringLiteral("UPDATE PARTE SET PiezasContables = 'NO' WHERE NumeroSecuencia = 20"));
    ASSERT_TRUE(mdp->DesactualizarParte(4, F(2026, 6, 2), QTime(8, 0), 0));
    EXPECT_EQ(partes(), cadena.section(u';', 0, 0));
    EXPECT_EQ(Movimientos(), QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("M")), 100);
}

TEST_F(PartesTest, AReportPostedAgainLeavesWhatOnePostingLeaves)
{
    // Operations 10 and 20 start the next one. Operator 5 typed a report
    // of operation 20 with the order, day and pieces the program's own
    // will have; it is his and no posting or unposting takes it.
    Sql(QStringLiteral("UPDATE OORDEN SET OperacionPERT = 'Sig:3' WHERE NumeroSecuencia = 20"));
    const struct {
        int Numero;
        const char* Partes;
        const char* Bonos;
    } casos[] = {
        // Unnumbered: the next reports a second apart.
        {0, "4|10|08:00:00|0|6;5|20|08:00:00|0|6;6|20|08:00:01|0|6;6|30|08:00:02|0|6",
         "4|08:00:00|0|7;6|08:00:01|0|6;6|08:00:02|0|6"},
        // Numbered: the next numbers at the same moment.
        {5, "4|10|08:00:00|5|6;5|20|08:00:00|0|6;6|20|08:00:00|6|6;6|30|08:00:00|7|6",
         "4|08:00:00|5|7;6|08:00:00|6|6;6|08:00:00|7|6"},
    };
    const auto partes = [this] {
        return FilasHora(QStringLiteral("SELECT CodigoOperario, NumeroSecuencia, Hora, NumeroParte, "
                                        "CantidadTerminada FROM PARTE ORDER BY NumeroSecuencia, CodigoOperario"));
    };
    const auto bonos = [this] {
        return FilasHora(QStringLiteral("SELECT CodigoOperario, Hora, NumeroParte, Cantidad FROM BONO "
                                        "ORDER BY NumeroParte, Hora"));
    };
    const auto movimientos = [this] {
        return Filas(QStringLiteral("SELECT TipoMovimiento, CodigoArticulo, Cantidad, LineaDocumento FROM MOVIMTO "
                                    "WHERE NumeroDocumento = 700 ORDER BY TipoMovimiento, CodigoArticulo"));
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Numero);
        for (const char* tabla : {"PARTE", "BONO", "PARTMAT", "MOVIMTO"})
            Sql(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
        Entrada(QStringLiteral("M"), 100, QString());
        Informe(5, 0, 20, 6, 0, QStringLiteral("2"), 0, 1.5);
        // 6 finished and 1 defective piece at operation 10: 14 M issued,
        // 3.5 W back, the defective piece received, the next two reports
        // written and the last receives the 6 finished pieces.
        Informe(4, c.Numero, 10, 6, 1);
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            ASSERT_TRUE(Postar(4, c.Numero)) << mdp->MotivoParte.toStdString();
            EXPECT_EQ(partes(), QString::fromUtf8(c.Partes));
            EXPECT_EQ(bonos(), QString::fromUtf8(c.Bonos));
            EXPECT_EQ(movimientos(), QStringLiteral("EDE|W|3.5|10;EDF|P|1|10;EOF|P|6|30;SOF|M|14|10"));
            EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTMAT")), QStringLiteral("2"));
            EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("P")), 6);
        }
        // Unposted, the reports it wrote go and the typed one stays.
        ASSERT_TRUE(mdp->DesactualizarParte(4, F(2026, 6, 2), QTime(8, 0), c.Numero));
        EXPECT_EQ(partes(), QString::fromUtf8(c.Partes).section(u';', 0, 1));
        EXPECT_EQ(bonos(), QString());
        EXPECT_DOUBLE_EQ(md->StockArticulo(QStringLiteral("P")), 0);
    }
}

} // namespace
