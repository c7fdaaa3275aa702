// Work reports keyed by operator, day, time and number, unposting a report,
// and the inspection reports production writes for the documents of other
// modules.
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/purchasing/ComprasFixture.h"

#include "platform/db/DbConnection.h"
#include "warehouse/TMDAlmacen.h"

#include <QTime>

namespace {

class PartesInspeccionesTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        ProveedorCompras(7);
        Articulo(QStringLiteral("C"));
        Articulo(QStringLiteral("M"));
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, Fecha, NumeroLote, CodigoArticulo) VALUES (300, ?, 'L300', 'C')"),
            {F(2026, 5, 4)});
        // Operations 10 and 20 of component C, 30 of another component.
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, "
                           "Cantidad, CodigoGama) VALUES (300, 10, 'C', 1, 50, ?), (300, 20, 'C', 2, 50, ''), "
                           "(300, 30, 'D', 1, 50, '')"),
            {QStringLiteral("GN\r\nGA\r\nGX\r\nGN2")});
        Sql(QStringLiteral("INSERT INTO GCNTROL (Codigo, Descripcion, Modalidad, PiezasContables, NivelModificacion) "
                           "VALUES ('GN', 'Normal', 'Normal', 'SI', 'B'), ('GN2', 'Normal 2', 'Normal', 'NO', ''), "
                           "('GA', 'Auto', 'Auto', 'SI', ''), ('GD', 'Documento', 'Documento', 'SI', '')"));
        PuertaPantallasPrueba();
    }
    void TearDown() override
    {
        InstalarPuertaPantallas(nullptr);
        ComprasTest::TearDown();
    }
    bool Insertar(int Operario, const QTime& Hora, int Numero)
    {
        return mdc->Conexion()
            ->Exec(QStringLiteral("INSERT INTO PARTE (CodigoOperario, Fecha, Hora, NumeroParte, NumeroOrden, "
                                  "NumeroSecuencia, PiezasContables) VALUES (?, ?, ?, ?, 300, 10, 'SI')"),
                   {Operario, F(2026, 6, 1), Hora, Numero})
            .Ok();
    }
    int Movimiento(const QString& Tipo, int Secuencia, const QTime& Hora = QTime(8, 0))
    {
        TDatosMovimiento m;
        m.CodigoArticulo = QStringLiteral("C");
        m.Fecha = QDate(2026, 6, 1);
        m.Hora = Hora;
        m.TipoMovimiento = Tipo;
        m.Cantidad = 5;
        m.NumeroDocumento = 300;
        m.LineaDocumento = Secuencia;
        int numero = 0;
        QString error;
        EXPECT_TRUE(MDAlmacen->InsertarMovimiento(m, numero, error)) << error.toStdString();
        return numero;
    }
    QString Informes()
    {
        return Consulta(QStringLiteral("SELECT NumeroInforme, NumeroDocumento, CodigoGama, Estado, Cantidad, "
                                       "CodigoCuenta, CodigoArticulo, PiezasContables, NivelModificacion FROM INSPECC "
                                       "ORDER BY NumeroInforme"));
    }
    void Recepcion(int Registro, const QList<QPair<QString, double>>& Lineas)
    {
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor) VALUES (?, ?, 7)"),
            {Registro, F(2026, 6, 10)});
        int linea = 0;
        for (const auto& [articulo, cantidad] : Lineas)
            Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad) "
                               "VALUES (?, ?, ?, ?)"),
                {Registro, ++linea, articulo, cantidad});
    }
};

// Operator, day, time and number make a report: the same four are refused,
// any one of them different is another report.
TEST_F(PartesInspeccionesTest, UnParteEsSuOperarioSuDiaSuHoraYSuNumero)
{
    EXPECT_TRUE(Insertar(0, QTime(9, 0), 0));
    EXPECT_FALSE(Insertar(0, QTime(9, 0), 0));
    EXPECT_TRUE(Insertar(0, QTime(9, 0, 1), 0));
    EXPECT_TRUE(Insertar(5, QTime(9, 0), 0));
    EXPECT_TRUE(Insertar(0, QTime(9, 0), 7));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARTE")), QStringLiteral("4"));
    // Posting finds the report by its whole key.
    EXPECT_TRUE(MDProduccion->ActualizarParte(5, F(2026, 6, 1), QTime(9, 0)));
    EXPECT_FALSE(MDProduccion->ActualizarParte(5, F(2026, 6, 1), QTime(9, 0, 1)));
}

// Unposting takes away what the report records: its defective pieces'
// receipt, its finished pieces' receipt only at the last operation of its
// component, and its material movements with their material lines, also
// when its pieces no longer count. The report stays. A report that does
// not exist is told.
TEST_F(PartesInspeccionesTest, DesactualizarUnParteQuitaLoQueRegistra)
{
    ASSERT_TRUE(Insertar(0, QTime(8, 0), 0));
    const int eof = Movimiento(QStringLiteral("EOF"), 10);
    // Operation 10 is not the last of component C: its finished pieces stay.
    for (const char* contables : {"NO", "SI"}) {
        SCOPED_TRACE(contables);
        const int edf = Movimiento(QStringLiteral("EDF"), 10);
        const int material = Movimiento(QStringLiteral("SOF"), 10);
        const int material2 = Movimiento(QStringLiteral("SOF"), 10, QTime(8, 5));
        Sql(QStringLiteral("INSERT INTO PARTMAT (NumeroOrden, CodigoComponente, Linea, CodigoMaterial, Cantidad, "
                           "NumeroMovimiento) VALUES (300, 'C', 1, 'M', 5, ?), (300, 'C', 2, 'M', 5, ?)"),
            {material, material2});
        Sql(QStringLiteral("UPDATE PARTE SET NumeroMovimientoEntrada = ?, NumeroMovimientoDefect = ?, "
                           "NumeroMovimientoSalida = ?, PiezasContables = ?"),
            {eof, edf, QString::number(material) + QStringLiteral("\r\nx\r\n") + QString::number(material2) + "\r\n",
             QString::fromUtf8(contables)});
        Responder({});
        EXPECT_TRUE(MDProduccion->DesactualizarParte(0, F(2026, 6, 1), QTime(8, 0)));
        EXPECT_TRUE(Mostrados().isEmpty());
        EXPECT_EQ(Consulta(QStringLiteral("SELECT Numero FROM MOVIMTO ORDER BY Numero")), QString::number(eof));
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARTMAT")), QStringLiteral("0"));
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARTE")), QStringLiteral("1"));
    }
    EXPECT_FALSE(MDProduccion->EsUltimaOperacion(300, 10));
    EXPECT_TRUE(MDProduccion->EsUltimaOperacion(300, 20));
    EXPECT_TRUE(MDProduccion->EsUltimaOperacion(300, 30));
    EXPECT_FALSE(MDProduccion->EsUltimaOperacion(0, 10));

    // At the last operation the finished pieces' receipt goes too.
    Sql(QStringLiteral("UPDATE PARTE SET NumeroSecuencia = 20, NumeroMovimientoDefect = 0, "
                       "NumeroMovimientoSalida = ''"));
    Sql(QStringLiteral("UPDATE MOVIMTO SET LineaDocumento = 20"));
    EXPECT_TRUE(MDProduccion->DesactualizarParte(0, F(2026, 6, 1), QTime(8, 0)));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM MOVIMTO")), QStringLiteral("0"));

    EXPECT_FALSE(MDProduccion->DesactualizarParte(0, F(2026, 6, 1), QTime(8, 0, 1)));
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("¡No ha sido posible desactualizar el parte!")});
    // While many records are deleted the answer alone tells.
    Responder({});
    modulo->EsEliminacionMultiple = true;
    EXPECT_FALSE(MDProduccion->DesactualizarParte(0, F(2026, 6, 1), QTime(8, 0, 1)));
    modulo->EsEliminacionMultiple = false;
    EXPECT_TRUE(Mostrados().isEmpty());
}

// The reports of a document, one per control range that exists and is not
// excluded there: an operation skips "Auto" ranges and goes on past a
// missing one; a receipt line's article stops at the first range it cannot
// use; "Opcional" lets the user choose among several.
TEST_F(PartesInspeccionesTest, UnInformePorGamaDeControlDelDocumento)
{
    Recepcion(40, {{QStringLiteral("C"), 12}, {QStringLiteral("OF:300/10"), 0}, {QStringLiteral("M"), 3}});
    Sql(QStringLiteral("UPDATE ARTICULO SET CodigoGama = ? WHERE Codigo = 'C'"), {QStringLiteral("GN\r\nGA")});
    Sql(QStringLiteral("UPDATE ARTICULO SET CodigoGama = ? WHERE Codigo = 'M'"), {QStringLiteral("GD\r\nGN")});
    Sql(QStringLiteral("INSERT INTO PEDIDOC (NumeroPedido, Fecha, CodigoProveedor) VALUES (8, ?, 7)"), {F(2026, 6, 2)});
    Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad) VALUES (8, 2, 'C', 6)"));

    const struct {
        const char* Documento;
        const char* Modo;
        int Resultado;
        const char* Informes;
    } casos[] = {
        {"OF:300/10", "Generar", 2, "1|OF:300/10|GN|Pendiente|50|||SI|B\r\n2|OF:300/10|GN2|Pendiente|50|||NO|"},
        {"OF:300/20", "Generar", 0, ""},
        {"OF:999/10", "Generar", 0, ""},
        {"40/1", "Generar", 2, "1|40/1|GN|Pendiente|12|7|C|SI|B\r\n2|40/1|GA|Pendiente|12|7|C|SI|"},
        {"40/1", "Generar,Cumplimentar", 2, "1|40/1|GN|Pendiente|12|7|C|SI|B\r\n2|40/1|GA|Terminado|12|7|C|SI|"},
        {"40/1", "Generar,Cumplimentar por Frecuencia", 2,
         "1|40/1|GN|Pendiente|12|7|C|SI|B\r\n2|40/1|GA|Pendiente|12|7|C|SI|"},
        // The operation's quantity for a line received without one.
        {"40/2", "Generar", 2, "1|40/2|GN|Pendiente|50|||SI|B\r\n2|40/2|GN2|Pendiente|50|||NO|"},
        {"40/3", "Generar", 0, ""},
        // The whole receipt: its last article, the sum of its quantities.
        {"40", "Generar", 0, ""},
        {"PP:8/2", "Generar", 2, "1|PP:8/2|GN|Pendiente|6|0|C|SI|B\r\n2|PP:8/2|GA|Pendiente|6|0|C|SI|"},
        {"40/1", "Cumplimentar", 0, ""},
        {"41/1", "Generar", 0, ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.Documento) + " " + caso.Modo);
        Sql(QStringLiteral("DELETE FROM INSPECC"));
        EXPECT_EQ(MDProduccion->GenerarInformeInspeccion(QLatin1String(caso.Documento), QLatin1String(caso.Modo)),
                  caso.Resultado);
        EXPECT_EQ(Informes(), QString::fromUtf8(caso.Informes));
    }

    // A receipt whose lines share one article, as a whole.
    Sql(QStringLiteral("DELETE FROM INSPECC"));
    Sql(QStringLiteral("UPDATE LENTRADA SET CodigoArticulo = 'C'"));
    EXPECT_EQ(MDProduccion->GenerarInformeInspeccion(QStringLiteral("40"), QStringLiteral("Generar")), 2);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT NumeroDocumento, Cantidad FROM INSPECC ORDER BY NumeroInforme")),
              QStringLiteral("40|15\r\n40|15"));

    // Several ranges and "Opcional": the user's choice, nothing when
    // cancelled.
    QString ofrecidas;
    PuertaPantallasPrueba().OnSeleccionOpciones = [&](const QString& Parametros, const QString& Datos) {
        ofrecidas = Parametros + QStringLiteral("|") + Datos;
        return QStringLiteral("GA");
    };
    Sql(QStringLiteral("DELETE FROM INSPECC"));
    EXPECT_EQ(MDProduccion->GenerarInformeInspeccion(QStringLiteral("40/1"), QStringLiteral("Generar,Opcional")), 1);
    EXPECT_EQ(ofrecidas, QStringLiteral("Titulo=Selección de Gamas de Control\r\nFormato=0,0,400,0\r\nModo=Multiple|"
                                        "GN\r\nGA"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoGama FROM INSPECC")), QStringLiteral("GA"));
    PuertaPantallasPrueba().OnSeleccionOpciones = [](const QString&, const QString&) { return QString(); };
    EXPECT_EQ(MDProduccion->GenerarInformeInspeccion(QStringLiteral("40/1"), QStringLiteral("Generar,Opcional")), 0);
}

// Deleting the reports of a register takes those of its lines, never
// those of another register that begins the same.
TEST_F(PartesInspeccionesTest, EliminarLosInformesDeUnRegistroYSusLineas)
{
    int numero = 0;
    for (const char* documento : {"123", "123/1", "123/12", "1234", "1234/1", "12", "OF:123/1"})
        Sql(QStringLiteral("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, Estado) VALUES (?, ?, 'Pendiente')"),
            {++numero, QLatin1String(documento)});
    EXPECT_TRUE(MDProduccion->EliminarInformeInspeccion(QStringLiteral("123/1")));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM INSPECC")), QStringLiteral("6"));
    EXPECT_TRUE(MDProduccion->EliminarInformeInspeccion(QStringLiteral("123")));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT NumeroDocumento FROM INSPECC ORDER BY NumeroInforme")),
              QStringLiteral("1234\r\n1234/1\r\n12\r\nOF:123/1"));
}

} // namespace
