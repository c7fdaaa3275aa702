// Recording a movement: automatic lots, serial numbers, the warehouse it
// goes to, and failures that keep nothing.
#include "tests/warehouse/AlmacenFixture.h"

namespace {

// Checks how md records stock movements in a database that is seeded before each test. SetUp turns
// lot control on, sets a lot pattern and counter, and adds a work order whose lot is Auto, a
// serial-numbered article S1 and a plain one P1. The serial list proposed during an insert passes
// through a hook, which keeps it in the fixture's members and hands back either that list or a
// replacement. The tests then insert a movement and read MOVIMTO back. Answers to prompts have to
// be queued with Responder before the insert that asks for them.
class InsercionTest : public AlmacenTest {
protected:
    void SetUp() override
    {
        AlmacenTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this return the
        // inserts below would still run for a skipped test.
        if (IsSkipped())
            return;
        Parametros(QStringLiteral("ControlNumeroLote = 'SI', PrefijoNLote = 'DOC:6/LIN', ContadorNLote = 57"));
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, NumeroLote) VALUES (1234, 'Auto')"));
        Articulo(QStringLiteral("S1"), QString(), QStringLiteral("SI"));
        Articulo(QStringLiteral("P1"));
        // The hook is set on the class TMDAlmacen, not on md, and captures this test object, so
        // each SetUp has to set it anew.
        TMDAlmacen::SetMantenimientoLista([this](const QString& Definicion, const QString& Datos) {
            definicionLista = Definicion;
            listas << Datos;
            // Null means that the test accepts the list as proposed. An empty but non-null string
            // counts as an answer: the list was cleared.
            return respuestaLista.isNull() ? Datos : respuestaLista;
        });
    }
    QStringList Lotes(const QString& Articulo)
    {
        QStringList r;
        // Gives lot=quantity for each movement in number order, so the last entry is the newest
        // number. A movement without a lot reads as "=1".
        C().ReadRows(
            QStringLiteral("SELECT NumeroLote, Cantidad FROM MOVIMTO WHERE CodigoArticulo = ? ORDER BY Numero"),
            {Articulo}, 2, [&](const QVariant* v) { r << v[0].toString() + u'=' + QString::number(v[1].toDouble()); });
        return r;
    }
    QString definicionLista;
    QStringList listas;
    QString respuestaLista;
};

TEST_F(InsercionTest, AutomaticLotNumbersFollowThePattern)
{
    // DOC:6 pads the document to six digits, LIN the line to four, and a counter above zero is
    // appended in eight: 1234, 2 and 57 give 001234/0002/00000057. Giving out the lot moves the
    // stored counter to 58, so the next check depends on this call.
    EXPECT_EQ(md->AsignaNumeroLoteAutomatico("EOF", 1234, 2), QStringLiteral("001234/0002/00000057"));
    EXPECT_EQ(md->ContadorNLote(), 58);
    Parametros(QStringLiteral("ContadorNLote = 0"));
    // SV takes nothing from the pattern, only the counter, so with the counter at 0 the lot is
    // empty.
    EXPECT_EQ(md->AsignaNumeroLoteAutomatico("SV", 1234, 2), QString());
    // Plain DOC pads to eight digits, DOC:3 to three and DOC:0 not at all. The unknown word X
    // yields nothing but its separator stays, hence "/0003".
    const struct {
        const char* Patron;
        const char* Tipo;
        int Documento, Linea, Contador;
        const char* Lote;
    } casos[] = {
        {"DOC", "EC", 88, 1, 0, "00000088"}, {"DOC:6/LIN", "SV", 5, 1, 57, "00000057"},
        {"X/LIN", "EC", 7, 3, 0, "/0003"},   {"DOC:0", "EC", 42, 1, 0, "42"},
        {"DOC:6/LIN", "SI", 5, 1, 0, ""},    {"DOC:3", "EC", 7, 1, 9, "007/00000009"},
    };
    for (const auto& c : casos) {
        Parametros(
            QStringLiteral("PrefijoNLote = '%1', ContadorNLote = %2").arg(QLatin1String(c.Patron)).arg(c.Contador));
        EXPECT_EQ(md->AsignaNumeroLoteAutomatico(QLatin1String(c.Tipo), c.Documento, c.Linea), QLatin1String(c.Lote))
            << c.Patron << " " << c.Tipo;
    }
    // With lot control off even EC, which got 00000088 above, has no lot, and the word AUTOMATICO
    // is not stored as if it were one.
    Parametros(QStringLiteral("ControlNumeroLote = 'NO'"));
    EXPECT_EQ(md->AsignaNumeroLoteAutomatico("EC", 88, 1), QString());
    TDatosMovimiento d = Mov("P1", "EC", 1, 1, 1);
    d.NumeroLote = QStringLiteral("AUTOMATICO");
    Insertar(d);
    EXPECT_EQ(Lotes("P1"), QStringList{QStringLiteral("=1")});
}

// 3.7 serial units of a work order whose lot is "Auto": three movements of
// one unit, numbered after the automatic lot.
TEST_F(InsercionTest, SerialUnitsBecomeOneMovementEachWithTheirNumber)
{
    // Counter 0 leaves the lot without its tail, so the four-digit serial follows directly:
    // 001234/0002 and 0001 make 001234/00020001.
    Parametros(QStringLiteral("PrefijoNLote = 'DOC:6/LIN', ContadorNLote = 0"));
    TDatosMovimiento d = Mov("S1", "EOF", 3.7, 2, 7.4);
    d.NumeroDocumento = 1234;
    d.LineaDocumento = 2;
    const int primero = Insertar(d);
    EXPECT_EQ(Lotes("S1"), (QStringList{QStringLiteral("001234/00020001=1"), QStringLiteral("001234/00020002=1"),
                                        QStringLiteral("001234/00020003=1")}));
    // When one call makes several movements, the number returned is that of the first.
    EXPECT_EQ(Valor("SELECT MIN(Numero) FROM MOVIMTO").toInt(), primero);
    EXPECT_TRUE(definicionLista.startsWith(QStringLiteral("Titulo=Números de Lote Propuestos\r\nNumeroCampos=1\r\n")));
    // Each unit is valued by itself, 1 x 2 = 2, not as a third of the 7.4 passed in. The stock
    // reaches 3 at the last of three consecutive numbers.
    EXPECT_EQ(Fila(primero + 2, "Importe, StockArticulo"), QStringLiteral("2|3"));
    EXPECT_EQ(Diferencias("S1"), QString());

    // A negative quantity proposes nothing: one movement with the automatic lot.
    listas.clear();
    TDatosMovimiento e = Mov("S1", "EDF", -2, 1, -2);
    e.NumeroDocumento = 1234;
    e.LineaDocumento = 3;
    Insertar(e);
    EXPECT_TRUE(listas.isEmpty());
    EXPECT_EQ(Lotes("S1").last(), QStringLiteral("001234/0003=-2"));
}

// The work order names a range: free numbers from its first are proposed;
// past 100 above its last the user is asked whether to go on.
TEST_F(InsercionTest, SerialNumbersOfARangeSkipThoseUsedAndAskPastTheLimit)
{
    Sql(QStringLiteral("INSERT INTO ORDEN (Numero, NumeroLote) VALUES (77, '0098-0100')"));
    // Lots are compared as text, so 98 and 99 are stored zero-padded like the ends of the range.
    // The first free number is then 0100.
    for (int lote = 98; lote <= 99; ++lote)
        Sql(QStringLiteral("INSERT INTO MOVIMTO (Numero, CodigoArticulo, TipoMovimiento, NumeroLote, Fecha, Hora) "
                           "VALUES (?, 'S1', 'EOF', ?, '2026-01-01 00:00:00', '00:00:00')"),
            {lote, QStringLiteral("%1").arg(lote, 4, 10, QLatin1Char('0'))});
    TDatosMovimiento d = Mov("S1", "EOF", 5, 1, 5);
    d.NumeroDocumento = 77;
    Insertar(d);
    EXPECT_EQ(listas.value(0), QStringLiteral("0100\r\n0101\r\n0102\r\n0103\r\n0104"));

    // Numbers from 1100 up keep these rows clear of the movements already recorded. With lots up
    // to 0199 used, the first free one is 0200.
    for (int lote = 100; lote <= 199; ++lote)
        Sql(QStringLiteral("INSERT INTO MOVIMTO (Numero, CodigoArticulo, TipoMovimiento, NumeroLote, Fecha, Hora) "
                           "VALUES (?, 'S1', 'EOF', ?, '2026-01-01 00:00:00', '00:00:00')"),
            {1000 + lote, QStringLiteral("%1").arg(lote, 4, 10, QLatin1Char('0'))});
    listas.clear();
    Responder({QStringLiteral("NO")});
    Insertar(d);
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("C:¡Los Números de Serie que exceden a los definidos en la "
                                                      "orden son demasiados!. ¿Desea continuar?")});
    // 0200 is exactly 100 above the range's last and is still proposed. The question comes for the
    // number after it, and NO keeps what was gathered instead of cancelling the insert.
    EXPECT_EQ(listas.value(0), QStringLiteral("0200"));
}

TEST_F(InsercionTest, AnEmptiedSerialListRecordsOneMovement)
{
    // Both units then go into one movement under the automatic lot, with no serial suffix.
    respuestaLista = QStringLiteral("");
    TDatosMovimiento d = Mov("S1", "EOF", 2, 1, 2);
    d.NumeroDocumento = 1234;
    d.LineaDocumento = 1;
    Insertar(d);
    EXPECT_EQ(Lotes("S1"), QStringList{QStringLiteral("001234/0001/00000057=2")});
}

TEST_F(InsercionTest, AMissingWarehouseIsAskedForAndMadeOrTheMovementIsRefused)
{
    Parametros(QStringLiteral("ControlAlmacenes = 'SI'"));
    // Silent mode cannot answer: nothing is recorded, the reason is told.
    int numero = -1;
    QString error;
    EXPECT_FALSE(
        md->InsertarMovimiento(Mov("P1", "EC", 1, 1, 1, QDate(2026, 6, 1), QTime(9, 0), QString()), numero, error));
    EXPECT_EQ(error, QStringLiteral("El movimiento del artículo P1 no tiene el almacén asignado."));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO").toInt(), 0);

    // With an answer queued the same movement goes through, and W9 gets a NALMACEN entry named
    // after its code and one ALMACEN row for the article.
    Responder({QStringLiteral("W9")});
    const int n = Insertar(Mov("P1", "EC", 1, 1, 1, QDate(2026, 6, 1), QTime(9, 0), QString()));
    EXPECT_EQ(Mostrados().value(0),
              QStringLiteral("P:El movimiento del artículo P1 no tiene el almacén asignado. Introduzca el código por "
                             "favor: "));
    EXPECT_EQ(Valor("SELECT CodigoAlmacen FROM MOVIMTO WHERE Numero = ?", {n}).toString(), QStringLiteral("W9"));
    EXPECT_EQ(Valor("SELECT Nombre FROM NALMACEN WHERE Codigo = 'W9'").toString(), QStringLiteral("Almacén W9"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ALMACEN WHERE CodigoArticulo = 'P1' AND CodigoAlmacen = 'W9'").toInt(), 1);
}

TEST_F(InsercionTest, AFailureOtherThanANumberTakenKeepsNothingAndSaysWhy)
{
    TDatosMovimiento d = Mov("P1", "EC", 1, 1, 1);
    // The 25-character lot is the one unusual value here, so it is what makes the insert fail.
    d.NumeroLote = QString(25, u'L');
    int numero = -1;
    QString error;
    EXPECT_FALSE(md->InsertarMovimiento(d, numero, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO").toInt(), 0);
}

TEST_F(InsercionTest, AManualLotOffersTheAutomaticNumber)
{
    TDatosMovimiento d = Mov("P1", "EC", 1, 1, 1);
    d.NumeroLote = QStringLiteral("MANUAL");
    d.NumeroDocumento = 5;
    d.LineaDocumento = 1;
    // The answer replaces the word MANUAL as the stored lot. In Mostrados, P: marks a request for
    // text and C: a yes or no question.
    Responder({QStringLiteral("L-77")});
    Insertar(d);
    EXPECT_EQ(Mostrados().value(0), QStringLiteral("P:Introduzca el Número de Lote para el Artículo: P1: "));
    EXPECT_EQ(Lotes("P1"), QStringList{QStringLiteral("L-77=1")});
}

} // namespace
