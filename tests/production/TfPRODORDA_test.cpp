// The release form as the user drives it, through its handlers and the
// program's registration: a reserved number relaunched under itself, a
// declined launch that keeps the reservation, customer-order lines typed
// and imported, and the documents and inspection reports offered after a
// launch, each listing opened on the new order.
#include "tests/common/MaestrosFixture.h"
#include "tests/production/ProduccionFixture.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatosModulo.h"
#include "data/ValoresInicialesProgramas.h"
#include "production/RegistroProduccion.h"
#include "production/TfPRODLDOF.h"
#include "production/TfPRODORDA.h"
#include "quality/RegistroCalidad.h"
#include "quality/TfCALILINS.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tfPRODORDATest {

// The order book's search as the user answers it.
class TBusquedaPedidos : public IServiciosBusqueda {
public:
    QList<QStringList> Respuestas;
    QStringList Filtros;
    std::optional<QStringList> BuscarEnTabla(const QString&, int, const QString& Filtro, const QString&) override
    {
        Filtros << Filtro;
        if (Respuestas.isEmpty())
            return std::nullopt;
        return Respuestas.takeFirst();
    }
};

// A makes (route "") 2 P1 at operation 10 and has operations 10 and 20;
// B has no operations. Customer order 5: line 1 of 12 A pending, line 2
// finished.
class TfPRODORDATest : public ProgramasEnAreaTest<ProduccionTest> {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarModuloFabricacion();
        RegistrarModuloCalidad();
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, IntervaloSecuencia, TipoLanzamiento) VALUES (1, 10, "
                           "'Nivel Inmediato')"));
        for (const char* a : {"A", "B", "P1"})
            Articulo(QLatin1String(a));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('C1', 'Corte', 20)"));
        Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion, Observaciones) VALUES "
                           "('A', '', '', 'En Vigor', 'Notas de la ruta'), ('B', '', '', 'En Vigor', '')"));
        OperacionRuta("A", "", 10, "Interna", "C1");
        OperacionRuta("A", "", 20, "Interna", "C1");
        Componente("A", "", 10, "P1", "", 2, "Pieza", 10);
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (3, 'Talleres Sur')"));
        Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, CodigoCliente, SuPedido, Estado) VALUES (5, 3, "
                           "'SP-77', 'Pendiente')"));
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Estado, "
                           "SuLineaPedido, CodigoCliente) VALUES (5, 1, 'A', 'Brida', 12, 'Pendiente', '1', 3), (5, 2, 'A', "
                           "'Brida', 4, 'Terminado', '2', 3)"));
        busqueda = new TBusquedaPedidos;
        PuertaPantallasPrueba().Busqueda.reset(busqueda);
        Limpiar();
    }
    void TearDown() override
    {
        PuertaPantallasPrueba().Busqueda.reset();
        TomarValoresInicialesPrograma(QStringLiteral("TfPRODLDOF"));
        TomarValoresInicialesPrograma(QStringLiteral("TfCALILINS"));
        CerrarArea({"TfPRODORDA", "TfPRODLDOF", "TfPRODLDHR", "TfPRODRUTA", "TfFABRORDP", "TfCALILINS", "TfCALILETI",
                    "TfCALILGAM", "TfCALILDNC", "TfCALILCER", "TfCALIGAMA", "TfCALINCON", "TfCALICINC",
                    "TfCALIINSP"});
        TModuloDatosModulo::OlvidarCreaciones();
        ProduccionTest::TearDown();
    }
    TfPRODORDA* AbrirLanzamiento() { return Abrir<TfPRODORDA>("TfPRODORDA", "fPRODORDA"); }
    QString Situacion(int Numero)
    {
        return Filas(QStringLiteral("SELECT Situacion FROM ORDEN WHERE Numero = ?"), {Numero});
    }
    template <class T> T* Abierto()
    {
        for (QMdiSubWindow* w : area->subWindowList())
            if (auto* f = qobject_cast<T*>(w->widget()))
                return f;
        return nullptr;
    }

    TBusquedaPedidos* busqueda = nullptr;
};

// A reserved number typed loads the reservation and "&Conforme" writes the
// order under that number; a launch the user declines (an article without
// operations) keeps the reservation as it was.
TEST_F(TfPRODORDATest, AReservedNumberRelaunchesUnderItselfAndADeclinedLaunchKeepsIt)
{
    Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Situacion, Descripcion) VALUES (7, 'A', 3, "
                       "'Reservada', 'Reserva de A'), (8, 'B', 2, 'Reservada', 'Reserva de B')"));
    auto* form = AbrirLanzamiento();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Lanzamiento de Ordenes de Fabricación");
    EXPECT_EQ(form->EditNumeroOrden->text(), "9");

    form->EditNumeroOrden->setText(QStringLiteral("8"));
    form->EditNumeroOrdenExit();
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡ Esta orden estaba reservada !"))) << Lista(Mostrados());
    EXPECT_EQ(form->EditCodigoArticulo->text(), "B");
    EXPECT_EQ(form->EditDescripcion->text(), "Reserva de B");
    Limpiar();
    // The warning of the reservation, then the question.
    Responder({QString(), QStringLiteral("NO")});
    form->pbConformeClick();
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("I:¡ No se ha podido lanzar la orden !")))
        << Lista(Mostrados());
    EXPECT_TRUE(
        Mostrados().contains(QStringLiteral("C:¡El Artículo B no tiene definidas operaciones!. ¿Desea lanzar la Orden?")))
        << Lista(Mostrados());
    EXPECT_EQ(Situacion(8), "Reservada");
    EXPECT_EQ(Filas(QStringLiteral("SELECT Descripcion FROM ORDEN WHERE Numero = 8")), "Reserva de B");
    EXPECT_EQ(form->NuevoNumeroOrdenLanzado, 0);

    form->EditNumeroOrden->setText(QStringLiteral("7"));
    form->EditNumeroOrdenExit();
    EXPECT_EQ(form->EditCodigoArticulo->text(), "A");
    EXPECT_EQ(form->EditCantidad->text(), "3");
    Limpiar();
    // The warning of the reservation, then the question.
    Responder({QString(), QStringLiteral("NO")});
    form->pbConformeClick();
    EXPECT_EQ(form->NuevoNumeroOrdenLanzado, 7) << Lista(Mostrados());
    EXPECT_EQ(Situacion(7), "Abierta");
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroSecuencia, Cantidad FROM OORDEN WHERE NumeroOrden = 7 "
                                   "ORDER BY NumeroSecuencia")),
              "10|3;20|3");
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoComponente, Cantidad FROM CORDEN WHERE NumeroOrden = 7")), "P1|2");
    // The form is ready for the next order.
    EXPECT_EQ(form->EditNumeroOrden->text(), "9");
    EXPECT_TRUE(form->EditCodigoArticulo->text().isEmpty());

    // An open order's number offers a new one and refuses the old.
    form->EditNumeroOrden->setText(QStringLiteral("7"));
    Responder({QStringLiteral("SI")});
    EXPECT_FALSE(form->ValidacionDatosOK(form->EditNumeroOrden));
    EXPECT_EQ(form->EditNumeroOrden->text(), "9");
}

// Customer-order lines: each item two whole numbers of a line that exists,
// bound; the lines typed give the quantity to deliver. A finished line is
// not imported; a pending one fills the order from the line.
TEST_F(TfPRODORDATest, OrderLinesAreWholeNumbersOfLinesThatExistAndAFinishedLineIsNotImported)
{
    auto* form = AbrirLanzamiento();
    ASSERT_TRUE(form);
    const struct {
        const char* Texto;
        const char* Mensaje; // nullptr: accepted
    } casos[] = {
        {"5/1", nullptr},
        {"5/1,5/2", nullptr},
        {"5/x", "¡No existe la línea de pedido 5/x!"},
        {"5", "¡No existe la línea de pedido 5!"},
        {"5/9", "¡No existe la línea de pedido 5/9!"},
        {"5/1 OR 1=1", "¡No existe la línea de pedido 5/1 OR 1=1!"},
        {"5/1,'7/1", "¡No existe la línea de pedido '7/1!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Texto);
        Limpiar();
        form->EditCantidad->setText(QStringLiteral("1"));
        form->EditNumeroPedido->setText(QString::fromUtf8(c.Texto));
        form->EditNumeroPedidoExit();
        if (c.Mensaje) {
            EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("I:") + QString::fromUtf8(c.Mensaje)});
            EXPECT_EQ(form->EditCantidad->text(), "1");
        } else {
            EXPECT_EQ(Mostrados(), QStringList());
            EXPECT_NE(form->EditCantidad->text(), "1");
        }
    }

    form->InicializarDatos();
    Limpiar();
    busqueda->Respuestas = {{QStringLiteral("5"), QStringLiteral("2")}};
    form->pbImportar_PedidoClick();
    EXPECT_EQ(busqueda->Filtros, QStringList{QStringLiteral("Estado = 'Pendiente'")});
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡La línea del pedido ya está servida (Terminada)!")});
    EXPECT_TRUE(form->EditNumeroPedido->text().isEmpty());
    EXPECT_TRUE(form->EditCodigoArticulo->text().isEmpty());

    Limpiar();
    busqueda->Respuestas = {{QStringLiteral("5"), QStringLiteral("1")}};
    form->pbImportar_PedidoClick();
    EXPECT_EQ(form->EditNumeroPedido->text(), "5/1");
    EXPECT_EQ(form->EditCantidad->text(), "12");
    EXPECT_EQ(form->EditCodigoArticulo->text(), "A");
    EXPECT_EQ(form->EditCodigoCliente->text(), "3");
    EXPECT_EQ(form->NombreCliente->text(), "Talleres Sur");
    EXPECT_EQ(form->EditObservaciones->toPlainText().simplified(), "Su Pedido N. SP-77/1 Notas de la ruta");
    EXPECT_TRUE(form->EsImportacionPedido);
    Responder({QStringLiteral("NO")});
    form->pbConformeClick();
    ASSERT_NE(form->NuevoNumeroOrdenLanzado, 0) << Lista(Mostrados());
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOrden FROM LPEDIDO WHERE NumeroRegistro = 5 AND Linea = 1")),
              QString::number(form->NuevoNumeroOrdenLanzado));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroPedido, Cantidad, CodigoCliente FROM ORDEN WHERE Numero = ?"),
                    {form->NuevoNumeroOrdenLanzado}),
              "5/1|12|3");
}

// "SI" to the document question opens the order document listing on the
// new order; "SI" to the inspection question the inspection-report listing
// on the order's operations. Without the right, neither opens and nothing
// waits for a later opening.
TEST_F(TfPRODORDATest, YesToTheQuestionsOpensEachListingOnTheNewOrder)
{
    Sql(QStringLiteral("DELETE FROM PARACALI"));
    Sql(QStringLiteral("INSERT INTO PARACALI (IdRegistro, GenerarInfInspOF) VALUES (1, 'SI')"));
    auto* form = AbrirLanzamiento();
    ASSERT_TRUE(form);
    form->EditCodigoArticulo->setText(QStringLiteral("A"));
    form->EditCodigoArticuloExit();
    EXPECT_EQ(form->EditObservaciones->toPlainText(), "Notas de la ruta");
    form->EditCantidad->setText(QStringLiteral("5"));
    Limpiar();
    Responder({QStringLiteral("SI"), QStringLiteral("SI")});
    form->pbConformeClick();
    const int numero = form->NuevoNumeroOrdenLanzado;
    ASSERT_NE(numero, 0) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("C:¿Desea emitir el documento de la Orden de "
                                                    "Fabricación ahora?")))
        << Lista(Mostrados());
    auto* documentos = Abierto<TfPRODLDOF>();
    ASSERT_TRUE(documentos);
    EXPECT_EQ(documentos->DesdeOrden->text(), QString::number(numero));
    EXPECT_EQ(documentos->HastaOrden->text(), QString::number(numero));
    auto* informes = Abierto<TfCALILINS>();
    ASSERT_TRUE(informes);
    EXPECT_EQ(informes->DesdeDocumento->text(), QStringLiteral("OF:%1/0000").arg(numero));
    EXPECT_EQ(informes->HastaDocumento->text(), QStringLiteral("OF:%1/9999").arg(numero));
    EXPECT_TRUE(informes->TipoOF->isChecked());
    EXPECT_TRUE(ValoresInicialesPrograma(QStringLiteral("TfPRODLDOF")).isEmpty());
}

// The route's attached documents become the order's as well.
TEST_F(TfPRODORDATest, WithoutTheRightTheListingDoesNotOpenAndNothingWaits)
{
    Sql(QStringLiteral("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('RUTA', 'A|', "
                       "'Plano', '/planos/a.pdf')"));
    ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("OTRO"), QStringLiteral("Listado de Documentos de Orden de Fabricación")));
    auto* form = AbrirLanzamiento();
    ASSERT_TRUE(form);
    form->EditCodigoArticulo->setText(QStringLiteral("A"));
    form->EditCodigoArticuloExit();
    Responder({QStringLiteral("SI")});
    form->pbConformeClick();
    ASSERT_NE(form->NuevoNumeroOrdenLanzado, 0) << Lista(Mostrados());
    EXPECT_FALSE(Abierto<TfPRODLDOF>());
    EXPECT_TRUE(ValoresInicialesPrograma(QStringLiteral("TfPRODLDOF")).isEmpty());
    EXPECT_EQ(Filas(QStringLiteral("SELECT ClaveTabla, Nombre, Ubicacion FROM VARUZUZO WHERE NombreTabla = 'ORDEN'")),
              QString::number(form->NuevoNumeroOrdenLanzado) + QStringLiteral("|Plano|/planos/a.pdf"));
}

} // namespace tfPRODORDATest
