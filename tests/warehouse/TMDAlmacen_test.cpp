// The warehouse data module: its parameter row, the redefinition test, the
// movement-type table and classes, list insertion.
#include "tests/warehouse/AlmacenFixture.h"

#include "data/TZRBTable.h"

namespace {

// Exercises the warehouse data module in two ways: through the instance md, against real tables,
// and through its static functions, which work on strings alone. The tests also touch state shared
// by the whole process: the global MDAlmacen, the static list RutinasRedefinidas and the message
// service. A value left there can therefore change what later code sees.
TEST_F(AlmacenTest, AnEmptyParameterTableGetsRowOneWithEverySwitchOff)
{
    EXPECT_EQ(MDAlmacen, md);
    ASSERT_TRUE(md->Parametros->Active());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PARAALMA").toInt(), 1);
    QStringList v;
    // The 8 is the number of columns and must match both the select list and the loop in the
    // callback, which indexes x without a bound of its own. A second row would append eight more
    // values and break the comparison below.
    C().ReadRows(QStringLiteral("SELECT IdRegistro, ControlAlmacenes, ControlNumeroLote, ControlVersion, "
                                "MontajeAutomatico, CalcularCodigoEAN, RecalculoTarifaAuto, ControlUbicaciones "
                                "FROM PARAALMA"),
                 {}, 8, [&](const QVariant* x) {
                     for (int i = 0; i < 8; ++i)
                         v << x[i].toString();
                 });
    EXPECT_EQ(v.join(u'|'), QStringLiteral("1|NO|NO|NO|NO|NO|NO|NO"));
    EXPECT_FALSE(md->ControlAlmacenes());
    // A row that exists is kept.
    Parametros(QStringLiteral("ControlAlmacenes = 'SI'"));
    // Creating the module again runs the same start-up over a table that already has its row. A
    // second insert would make the count 2, and a reset to the defaults would turn the switch back
    // to NO.
    md = TMDAlmacen::CrearMDAlmacen(inic.get());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PARAALMA").toInt(), 1);
    EXPECT_TRUE(md->ControlAlmacenes());
}

TEST_F(AlmacenTest, RedefinedRoutinesAreNamedBetweenColons)
{
    // Asked before the test fills the static list, so the answers depend on its not naming these
    // routines yet. With the value set near the end of this test, the third would be true.
    for (const char* n : {"", "Disponible", "InsertarMovimiento"})
        EXPECT_FALSE(TMDAlmacen::EsRutinaRedefinida(QLatin1String(n))) << n;
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":Disponible:");
    EXPECT_TRUE(TMDAlmacen::EsRutinaRedefinida(QStringLiteral("Disponible")));
    EXPECT_FALSE(TMDAlmacen::EsRutinaRedefinida(QStringLiteral("DisponibleAlmacen")));
    // A name is matched whole, between its two colons.
    const struct {
        const char* Lista;
        const char* Nombre;
        bool Redefinida;
    } rutinas[] = {
        {":DisponibleAlmacen:", "Disponible", false}, {":MiDisponible:", "Disponible", false},
        {":Stock:Disponible:", "Disponible", true},   {"Disponible:", "Disponible", false},
        {":Disponible", "Disponible", false},
    };
    // The name needs a colon on both sides: the first two lists lack one after or before it, and
    // the last two lack an outer one. In ":Stock:Disponible:" the middle colon closes one name and
    // opens the next.
    for (const auto& r : rutinas) {
        TMDAlmacen::RutinasRedefinidas = QLatin1String(r.Lista);
        EXPECT_EQ(TMDAlmacen::EsRutinaRedefinida(QLatin1String(r.Nombre)), r.Redefinida) << r.Lista;
    }

    // A redefined insert hands over to the extension's hook: nothing is
    // recorded and the number is 0.
    Articulo(QStringLiteral("P1"));
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":InsertarMovimiento:");
    // Starts at 7 so that the 0 expected below proves the call wrote to it.
    int numero = 7;
    QString error;
    // The result is true although no row is written, so a caller learns whether a movement exists
    // from the number, not from the return value.
    EXPECT_TRUE(md->InsertarMovimiento(Mov("P1", "EC", 1, 1, 1), numero, error));
    EXPECT_EQ(numero, 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO").toInt(), 0);
}

TEST_F(AlmacenTest, MovementTypeClassesTakeACodeOrADescription)
{
    // Every code of the table, then descriptions and texts that are no code.
    const struct {
        const char* Tipo;
        // The rows fill these flags by position, so a flag added or moved here must be added or
        // moved in each row too. EDF, for example, reads as entry, customer, valued at average and
        // defective.
        bool Entrada, Salida, Proveedor, Cliente, Valorado, Compra, Defectuosas;
    } casos[] = {
        {"EC", true, false, true, false, false, true, false},
        {"EDE", true, false, false, false, true, false, false},
        {"EDF", true, false, false, true, true, false, true},
        {"EDV", true, false, false, true, true, false, false},
        {"EEX", true, false, true, false, false, false, false},
        {"EI", true, false, false, false, false, false, false},
        {"EOF", true, false, false, true, false, false, false},
        {"ET", true, false, false, false, true, false, false},
        {"I", true, false, false, false, false, false, false},
        {"R", true, false, false, false, false, false, false},
        {"SDC", false, true, true, false, false, true, false},
        {"SDF", false, true, false, false, false, false, false},
        {"SEX", false, true, true, false, true, false, false},
        {"SI", false, true, false, false, true, false, false},
        {"SOF", false, true, false, true, true, false, false},
        {"ST", false, true, false, false, true, false, false},
        {"SV", false, true, false, true, true, false, false},
        {"Inventario", true, false, false, false, false, false, false},
        {"i", false, false, false, false, false, false, false},
        {"Salida por Venta a Cliente", false, true, false, true, true, false, false},
        {"Entrada por Defectuosas", true, false, false, true, true, false, true},
        {"XX", false, false, false, false, false, false, false},
    };
    // Counts the rows whose text is a code: 17 of the 22, the other five being descriptions or
    // texts that match no code. Together with the size check further down, this shows the table
    // leaves out no code, as long as no row is repeated.
    int codigos = 0;
    for (const auto& c : casos)
        codigos += TMDAlmacen::CodigosTipoMovimiento().contains(QString::fromUtf8(c.Tipo)) ? 1 : 0;
    EXPECT_EQ(codigos, 17);
    for (const auto& c : casos) {
        const QString t = QString::fromUtf8(c.Tipo);
        EXPECT_EQ(TMDAlmacen::EsMovimientoEntrada(t), c.Entrada) << c.Tipo;
        EXPECT_EQ(TMDAlmacen::EsMovimientoSalida(t), c.Salida) << c.Tipo;
        EXPECT_EQ(TMDAlmacen::EsMovimientoProveedor(t), c.Proveedor) << c.Tipo;
        EXPECT_EQ(TMDAlmacen::EsMovimientoCliente(t), c.Cliente) << c.Tipo;
        EXPECT_EQ(TMDAlmacen::EsMovimientoValoradoAPrecioMedio(t), c.Valorado) << c.Tipo;
        EXPECT_EQ(TMDAlmacen::EsMovimientoCompra(t), c.Compra) << c.Tipo;
        EXPECT_EQ(TMDAlmacen::EsMovimientoDefectuosas(t), c.Defectuosas) << c.Tipo;
    }
    // No type is both an entry and an exit.
    for (const QString& codigo : TMDAlmacen::CodigosTipoMovimiento())
        EXPECT_FALSE(TMDAlmacen::EsMovimientoEntrada(codigo) && TMDAlmacen::EsMovimientoSalida(codigo))
            << codigo.toStdString();
    EXPECT_EQ(TMDAlmacen::CodigosTipoMovimiento().size(), 17);
    // Text after the description, here a number, does not prevent the match.
    EXPECT_EQ(TMDAlmacen::CodigoTipoMovimiento(QStringLiteral("Salida por Venta a Cliente nº 12")),
              QStringLiteral("SV"));
    EXPECT_EQ(TMDAlmacen::CodigoTipoMovimiento(QStringLiteral("Nada")), QString());
    EXPECT_EQ(TMDAlmacen::DescripcionTipoMovimiento(QStringLiteral("ET")),
              QStringLiteral("Entrada por Traspaso desde Almacén"));
    // Codes are matched by case, as with the "i" row above, and an unknown one gives an empty
    // text.
    EXPECT_EQ(TMDAlmacen::DescripcionTipoMovimiento(QStringLiteral("et")), QString());
}

TEST_F(AlmacenTest, AnElementInsertedIntoAListEndsWithTheSeparator)
{
    QString r;
    TMDAlmacen::InsertarElementoLista(0, QStringLiteral("B;C"), QStringLiteral("A"), QStringLiteral(";"), r);
    EXPECT_EQ(r, QStringLiteral("A;B;C;"));
    // The position counts from 0, so 1 puts A after B. The closing separator of the input adds no
    // empty element, and r, still holding the first result, is replaced rather than extended.
    TMDAlmacen::InsertarElementoLista(1, QStringLiteral("B;C;"), QStringLiteral("A"), QStringLiteral(";"), r);
    EXPECT_EQ(r, QStringLiteral("B;A;C;"));
}

TEST_F(AlmacenTest, TheLockedRecordQuestionDefaultsToNo)
{
    Responder({QStringLiteral("SI")});
    EXPECT_TRUE(TMDAlmacen::ReintentarRegistroBloqueado());
    // value(0) gives an empty text when nothing was shown, so a missing question fails the check
    // instead of reading past the list.
    EXPECT_TRUE(Mostrados().value(0).contains(QStringLiteral("¡ El registro está bloqueado por otro usuario !.")));
    // In silent mode the preset SI no longer decides: the default answer, No, makes the function
    // return false, so a caller that retries while it is true stops.
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    EXPECT_FALSE(TMDAlmacen::ReintentarRegistroBloqueado());
}

} // namespace
