// The work reports production writes for other modules: an ordered
// subcontracted operation is marked as started, and the default reports
// of an operation in each mode.
#include "tests/purchasing/ComprasFixture.h"

#include "platform/db/DbConnection.h"

#include <QTime>

namespace {

class ProduccionTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        ProveedorCompras(9);
        ArticuloPrecios(QStringLiteral("C"), 1, 2);
        // Posting a finished operation receives its pieces into the order's
        // warehouse.
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, CodigoRuta, CodigoAlmacen) "
                           "VALUES (1200, 'C', 'R1', 'SAL')"));
        Operacion(3, QStringLiteral("Externa"), 100, 20, QStringLiteral("P/Hora"));
    }
    void Operacion(int Secuencia, const QString& Tipo, double Cantidad, double Tiempo, const QString& Unidad,
                   double Preparacion = 0)
    {
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, CodigoProceso, "
                           "TipoOperacion, Tarifa, Descripcion, NumeroOperacion, Cantidad, TiempoEjecucionPrev, "
                           "UnidadTiempo, TiempoPreparacionPrev) "
                           "VALUES (1200, ?, 'C', '9', ?, 30, 'Cromado', 10, ?, ?, ?, ?)"),
            {Secuencia, Tipo, Cantidad, Tiempo, Unidad, Preparacion});
    }
    QString Genera(const QStringList& Lineas)
    {
        int numero = -1, linea = -1;
        mdc->GeneraPedidoCompras(Lineas.join(QStringLiteral("\r\n")), numero, linea, QString());
        return QStringLiteral("%1/%2").arg(numero).arg(linea);
    }
    QString Partes(int Secuencia)
    {
        QStringList r;
        mdc->Conexion()->ReadRows(
            QStringLiteral("SELECT NumeroParte, CodigoOperario, CantidadTerminada, TiempoEjecucion, "
                           "TiempoPreparacion, GradoAvance, CodigoComponente, NumeroOperacion, PiezasContables, "
                           "Tarifa FROM PARTE WHERE NumeroOrden = 1200 AND NumeroSecuencia = ? ORDER BY NumeroParte"),
            {Secuencia}, 10, [&](const QVariant* v) {
                QStringList f;
                for (int i = 0; i < 10; ++i)
                    f << (i == 5 || i == 6 || i == 8 ? v[i].toString().trimmed() : QString::number(v[i].toDouble()));
                r << f.join(QLatin1Char('|'));
            });
        return r.join(QLatin1Char(';'));
    }
    bool Genera(int Operario, int Secuencia, const QString& Modo)
    {
        const QDateTime dia(QDate(2026, 6, 15), QTime(0, 0));
        return MDProduccion->GenerarPartePorDefecto(Operario, 1200, Secuencia, dia, QTime(9, 30, 15, 400), dia,
                                                    QTime(10, 0), Modo);
    }
};

// Ordering an operation marks it as started: a report of grade "1" by
// nobody, completed from the operation; a second order of the operation
// writes no second start.
TEST_F(ProduccionTest, PedirUnaOperacionLaDaPorIniciada)
{
    EXPECT_EQ(MDProduccion->GradoAvanceOperacion(1200, 3), QStringLiteral("0"));
    EXPECT_EQ(Genera({"CodigoArticulo=OF:1200/3", "Cantidad=10"}), QStringLiteral("1/1"));
    EXPECT_EQ(Partes(3), QStringLiteral("1|0|0|0|0|1|C|10|SI|30"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARTE WHERE Fecha = ?"), {F(2026, 6, 15)}),
              QStringLiteral("1"));
    EXPECT_EQ(MDProduccion->GradoAvanceOperacion(1200, 3), QStringLiteral("1"));
    EXPECT_EQ(Genera({"NumeroPedido=1", "CodigoArticulo=OF:1200/3", "Cantidad=5"}), QStringLiteral("1/2"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARTE")), QStringLiteral("1"));
}

// When production cannot record the start, the line the user is told was
// not saved is not left behind; the new order's header stays.
TEST_F(ProduccionTest, SinParteNoQuedaLaLinea)
{
    Sql(QStringLiteral("DROP TABLE PARTE"));
    Sql(QStringLiteral("CREATE TABLE PARTE (NumeroParte INTEGER, NumeroOrden INTEGER, NumeroSecuencia INTEGER, "
                       "GradoAvance VARCHAR(1))"));
    Responder({});
    EXPECT_EQ(Genera({"CodigoArticulo=OF:1200/3", "Cantidad=10"}), QStringLiteral("1/0"));
    EXPECT_EQ(Mostrados(), (QStringList{"¡Generación incorrecta del parte de trabajo!",
                                        "¡No ha sido posible grabar la línea del pedido!"}));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM LPEDIDOC")), QStringLiteral("0"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PEDIDOC")), QStringLiteral("1"));
}

// The default report of each mode: the standard finish makes what is still
// to make at the standard times, the set-up only once; an external
// operation's report is nobody's; an unknown mode leaves no grade; an
// operation that does not exist writes nothing.
TEST_F(ProduccionTest, PartesPorDefectoSegunElModo)
{
    Operacion(4, QStringLiteral("Interna"), 100, 0.05, QStringLiteral("Horas"), 1.5);
    Sql(QStringLiteral("INSERT INTO PARTE (NumeroParte, NumeroOrden, NumeroSecuencia, CantidadTerminada, "
                       "PiezasContables, GradoAvance, CodigoOperario, Fecha, Hora) "
                       "VALUES (50, 1200, 3, 60, 'SI', '2', 0, ?, '08:00:00'), "
                       "(51, 1200, 4, 60, 'SI', '2', 0, ?, '08:00:00'), "
                       "(52, 1200, 4, 500, 'NO', '2', 0, ?, '08:00:00')"),
        {F(2026, 6, 1), F(2026, 6, 1), F(2026, 6, 1)});
    const QString estandar = QStringLiteral("Finalizar Operacion con Datos Standard");
    EXPECT_TRUE(Genera(5, 3, estandar));
    EXPECT_TRUE(Genera(5, 4, estandar));
    EXPECT_TRUE(Genera(5, 4, estandar));
    EXPECT_TRUE(Genera(5, 4, QStringLiteral("Otro")));
    // Under way already: no start report.
    EXPECT_TRUE(Genera(5, 4, QStringLiteral("Iniciar Operacion")));
    EXPECT_TRUE(Genera(5, 99, QStringLiteral("Finalizar Operacion")));
    EXPECT_EQ(Partes(3), QStringLiteral("50|0|60|0|0|2||0|SI|0;53|0|40|2|0|3|C|10|SI|30"));
    EXPECT_EQ(Partes(4), QStringLiteral("51|0|60|0|0|2||0|SI|0;52|0|500|0|0|2||0|NO|0;"
                                        "54|5|40|2|1.5|3|C|10|SI|30;55|5|0|0|0|3|C|10|SI|30;"
                                        "56|5|0|0|0||C|10|SI|30"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARTE WHERE NumeroSecuencia = 99")), QStringLiteral("0"));
    // Times to whole seconds, as the key the report is posted by.
    EXPECT_EQ(
        Consulta(QStringLiteral("SELECT COUNT(*) FROM PARTE WHERE NumeroParte = 53 AND Hora = ?"), {QTime(9, 30, 15)}),
        QStringLiteral("1"));
}

} // namespace
