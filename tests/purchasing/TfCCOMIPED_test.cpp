// The window of pending purchase-order lines for a receipt, as the user
// drives it: the supplier's pending lines marked by order or by line, the
// state each line is to take by the quantity typed, an article's quantity
// spread over the supplier's pending lines, one order picked, and the
// result the receipt window reads.
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TfCCOMIPED.h"
#include "purchasing/TfCCOMRECE.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/purchasing/ComprasFixture.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class TBusquedaPedidos : public IServiciosBusqueda {
public:
    explicit TBusquedaPedidos(QList<QStringList>& Respuestas, QStringList& Tablas)
        : respuestas_(Respuestas), tablas_(Tablas)
    { }
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString& Filtro,
                                             const QString&) override
    {
        tablas_ << NombreTabla + QLatin1Char('|') + Filtro;
        if (respuestas_.isEmpty())
            return std::nullopt;
        return respuestas_.takeFirst();
    }

private:
    QList<QStringList>& respuestas_;
    QStringList& tablas_;
};

class TfCCOMIPEDTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        ProveedorCompras(7);
        ProveedorCompras(8);
        PuertaPantallasPrueba().Busqueda.reset(new TBusquedaPedidos(respuestas, buscadas));
        TfCCOMIPED::CodigoProveedorImportacion = 7;
        TfCCOMIPED::ModalidadImportacion = QStringLiteral("Proveedor");
    }
    void TearDown() override
    {
        TfCCOMIPED::SetResponder(nullptr);
        PuertaPantallasPrueba().Busqueda.reset();
        TfCCOMIPED::CodigoProveedorImportacion = 0;
        TfCCOMIPED::ModalidadImportacion = QStringLiteral("Proveedor");
        ComprasTest::TearDown();
    }
    void Linea(int Numero, int LineaPed, int Proveedor, const QString& Articulo, double Cantidad,
               const QString& Estado = QStringLiteral("Pendiente"))
    {
        Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoProveedor, CodigoArticulo, Descripcion, "
                           "Cantidad, Precio, Estado) VALUES (?, ?, ?, ?, ?, ?, 2.5, ?)"),
            {Numero, LineaPed, Proveedor, Articulo, QStringLiteral("Línea %1").arg(LineaPed), Cantidad, Estado});
    }
    // The rows the window left in its result, "order/line quantity state mark".
    static QStringList Filas(TZRBTable* T)
    {
        QStringList r;
        T->RecorrerFilas([&] {
            r << QStringLiteral("%1/%2 %3 %4 %5")
                     .arg(T->FieldByName("NumeroPedido")->AsInteger())
                     .arg(T->FieldByName("Linea")->AsInteger())
                     .arg(static_cast<double>(T->FieldByName("Cantidad")->AsFloat()))
                     .arg(T->FieldByName("Estado")->AsString(), T->FieldByName("VSeleccionado")->AsString());
            return true;
        });
        return r;
    }
    // The line grid's current cell on a column, as the user clicks it.
    static void Columna(TfCCOMIPED& F, const QString& Campo)
    {
        const QList<fw::ui::TColumn> columnas = F.DBGrid2->Columns();
        for (int i = 0; i < columnas.size(); ++i)
            if (columnas.at(i).FieldName == Campo) {
                const int fila = qMax(0, F.DBGrid2->FilaActual());
                F.DBGrid2->setCurrentIndex(F.DBGrid2->model()->index(fila, i));
                return;
            }
        FAIL() << Campo.toStdString();
    }

    QList<QStringList> respuestas;
    QStringList buscadas;
};

// By supplier: leaving the box lists the supplier's pending lines with
// what is left to receive and what came before; a double click on an order
// marks its lines; the quantity typed decides the state the line takes
// (within 0.00001 of the pending quantity it is finished); a state out of
// the list is refused; "Conforme" hands over the marked rows only.
TEST_F(TfCCOMIPEDTest, PorProveedorMarcaPedidosYLineas)
{
    Pedido(1, 7);
    Pedido(2, 7);
    Pedido(3, 8);
    Pedido(4, 7, QStringLiteral("Terminado"));
    Linea(1, 1, 7, QStringLiteral("A"), 10);
    Linea(1, 2, 7, QStringLiteral("B"), 10);
    Linea(1, 3, 7, QStringLiteral("B"), 10, QStringLiteral("Terminado"));
    Linea(2, 1, 7, QStringLiteral("A"), 3);
    Linea(3, 1, 8, QStringLiteral("A"), 50);
    Linea(4, 1, 7, QStringLiteral("A"), 50);
    LineaEntrada(1, 1, 1, 1, 4);

    QStringList antes, marcadas, estados;
    TfCCOMIPED f;
    TfCCOMIPED::SetResponder([&](TfCCOMIPED& V) {
        V.EditCodigoProveedorExit(V.EditCodigoProveedor);
        EXPECT_EQ(V.EditNombreProveedor->text(), QStringLiteral("Proveedor 7"));
        EXPECT_EQ(V.Pedido->FieldByName("NumeroPedido")->AsInteger(), 1);
        antes = Filas(V.LTemporal);
        EXPECT_EQ(V.LTemporal->FieldByName("CantidadRecibida")->AsFloat(), 4);
        V.DBGrid1DblClick(V.DBGrid1);
        EXPECT_EQ(V.ListaPedidoSeleccionado, QStringList{QStringLiteral("1")});
        marcadas = Filas(V.LTemporal);
        // Line 2, with 10 pending: the quantity typed, then the column left.
        EXPECT_TRUE(V.LTemporal->Locate("NumeroPedido;Linea", QVariantList{1, 2}));
        for (double cantidad : {10.0, 9.99999, 9.9}) {
            Columna(V, QStringLiteral("Cantidad"));
            V.LTemporal->Edit();
            V.LTemporal->FieldByName("Cantidad")->SetAsFloat(cantidad);
            EXPECT_TRUE(V.DBGrid2ColExit(V.DBGrid2));
            estados << V.LTemporal->FieldByName("Estado")->AsString();
            V.LTemporal->Post();
        }
        Responder({});
        Columna(V, QStringLiteral("Estado"));
        V.LTemporal->Edit();
        V.LTemporal->FieldByName("Estado")->SetAsString(QStringLiteral("Otro"));
        EXPECT_FALSE(V.DBGrid2ColExit(V.DBGrid2));
        EXPECT_EQ(Mostrados(),
                  QStringList{QStringLiteral("¡ El valor \"Otro\" de la columna \"Estado\" no es correcto !")});
        V.LTemporal->Cancel();
        V.pbConforme->click();
        return 0;
    });
    EXPECT_EQ(f.ImportacionPedidos(), TDialogoComun::mrOk);
    EXPECT_EQ(antes, (QStringList{"1/1 6 Pendiente NO", "1/2 10 Pendiente NO"}));
    EXPECT_EQ(marcadas, (QStringList{"1/1 6 Terminado SI", "1/2 10 Terminado SI"}));
    EXPECT_EQ(estados, (QStringList{"Terminado", "Terminado", "Pendiente"}));
    // Every order's chosen rows, in key order; order 2's line stays out.
    EXPECT_EQ(Filas(f.LTemporal), (QStringList{"1/1 6 Terminado SI", "1/2 9.9 Pendiente SI"}));
    EXPECT_TRUE(f.ListaPedidoSeleccionado.isEmpty());
}

// The window opens on the receipt's supplier with its pending lines listed
// already: nothing needs leaving the supplier box first. Another supplier
// typed in the box lists that one's when the box is left.
TEST_F(TfCCOMIPEDTest, TheSuppliersPendingLinesAreListedAsTheWindowOpens)
{
    Pedido(1, 7);
    Pedido(3, 8);
    Linea(1, 1, 7, QStringLiteral("A"), 10);
    Linea(1, 2, 7, QStringLiteral("B"), 6);
    Linea(3, 1, 8, QStringLiteral("A"), 50);

    QStringList alAbrir;
    QString nombre;
    TfCCOMIPED f;
    TfCCOMIPED::SetResponder([&](TfCCOMIPED& V) {
        nombre = V.EditCodigoProveedor->text() + u' ' + V.EditNombreProveedor->text();
        alAbrir = Filas(V.LTemporal);
        V.pbCancelar->click();
        return 0;
    });
    EXPECT_EQ(f.ImportacionPedidos(), TDialogoComun::mrCancel);
    EXPECT_EQ(nombre, QStringLiteral("7 Proveedor 7"));
    EXPECT_EQ(alAbrir, (QStringList{"1/1 10 Pendiente NO", "1/2 6 Pendiente NO"}));
}

// By article and quantity: the quantity is spread over the supplier's
// pending lines of the article, oldest first; more than is pending, once
// accepted, goes to the last line. The mode is kept for the next window.
TEST_F(TfCCOMIPEDTest, PorArticuloYCantidadReparteLaCantidad)
{
    Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('A', 'A'), ('B', 'B')"));
    Pedido(1, 7);
    Pedido(2, 7);
    Pedido(3, 8);
    Linea(1, 1, 7, QStringLiteral("A"), 4);
    Linea(1, 2, 7, QStringLiteral("A"), 6);
    Linea(2, 1, 7, QStringLiteral("A"), 5);
    Linea(3, 1, 8, QStringLiteral("A"), 100);
    Linea(1, 3, 7, QStringLiteral("B"), 4);
    Linea(2, 2, 7, QStringLiteral("B"), 6);

    {
        TfCCOMIPED f;
        TfCCOMIPED::SetResponder([&](TfCCOMIPED& V) {
            // Switched by the user: the article and quantity are asked at once.
            Responder({QStringLiteral("A"), QStringLiteral("12")});
            V.pbConmutar->click();
            EXPECT_TRUE(V.pbSeleccionar2_PorArticuloCantidad->isEnabled());
            EXPECT_EQ(V.ListaPedidoSeleccionado, (QStringList{"1", "2"}));
            V.pbConforme->click();
            return 0;
        });
        EXPECT_EQ(f.ImportacionPedidos(), TDialogoComun::mrOk);
        EXPECT_EQ(Filas(f.LTemporal), (QStringList{"1/1 4 Terminado SI", "1/2 6 Terminado SI", "2/1 2 Pendiente SI"}));
        EXPECT_EQ(TfCCOMIPED::ModalidadImportacion, QStringLiteral("Articulo-Cantidad"));
    }

    TfCCOMIPED f;
    QStringList mostrados;
    Responder({QStringLiteral("B"), QStringLiteral("13"), QStringLiteral("SI")});
    TfCCOMIPED::SetResponder([&](TfCCOMIPED& V) {
        EXPECT_TRUE(V.pbConmutar->isChecked());
        mostrados = Mostrados();
        V.pbConforme->click();
        return 0;
    });
    EXPECT_EQ(f.ImportacionPedidos(), TDialogoComun::mrOk);
    EXPECT_EQ(Filas(f.LTemporal), (QStringList{"1/3 4 Terminado SI", "2/2 9 Terminado SI"}));
    ASSERT_EQ(mostrados.size(), 3);
    EXPECT_TRUE(mostrados.at(2).startsWith("La cantidad a recepcionar del proveedor es mayor que la pendiente ("));
    EXPECT_TRUE(mostrados.at(2).endsWith("). ¿Desea continuar en cualquier caso?"));

    // Declined, nothing is chosen.
    TfCCOMIPED g;
    Responder({QStringLiteral("B"), QStringLiteral("13"), QStringLiteral("NO")});
    TfCCOMIPED::SetResponder([&](TfCCOMIPED& V) {
        V.pbConforme->click();
        return 0;
    });
    g.ImportacionPedidos();
    EXPECT_EQ(Filas(g.LTemporal), QStringList());
}

// The refusals, one order picked from the search, and a cancelled window.
TEST_F(TfCCOMIPEDTest, ProveedorInexistenteUnPedidoYCancelar)
{
    Pedido(1, 7);
    Pedido(2, 8);
    Linea(1, 1, 7, QStringLiteral("A"), 4);
    Linea(2, 1, 8, QStringLiteral("A"), 6);
    Linea(2, 2, 8, QStringLiteral("C"), 1);

    TfCCOMIPED f;
    QStringList mostrados, mostradosArticulo, lineasPedido;
    int pedidosVistos = 0;
    TfCCOMIPED::SetResponder([&](TfCCOMIPED& V) {
        Responder({});
        V.EditCodigoProveedor->setText(QStringLiteral("999"));
        V.EditCodigoProveedorExit(V.EditCodigoProveedor);
        mostrados = Mostrados();
        // An article that does not exist ends the article step.
        Responder({QStringLiteral("NOEXISTE")});
        V.pbConmutar->click();
        mostradosArticulo = Mostrados();
        V.pbConmutar->click();
        EXPECT_EQ(TfCCOMIPED::ModalidadImportacion, QStringLiteral("Proveedor"));
        // One order from the search: its supplier's lines, the grid on it.
        respuestas << QStringList{QStringLiteral("2")};
        V.pbBuscar_UnPedido->click();
        EXPECT_EQ(V.EditCodigoProveedor->text(), QStringLiteral("8"));
        V.Pedido->RecorrerFilas([&] {
            ++pedidosVistos;
            return true;
        });
        lineasPedido = Filas(V.LTemporal);
        V.LTemporal->Locate("NumeroPedido;Linea", QVariantList{2, 2});
        V.DBGrid2DblClick(V.DBGrid2);
        V.pbCancelar->click();
        return 0;
    });
    EXPECT_EQ(f.ImportacionPedidos(), TDialogoComun::mrCancel);
    EXPECT_EQ(mostrados, QStringList{"¡No existe el proveedor!"});
    ASSERT_FALSE(mostradosArticulo.isEmpty());
    EXPECT_EQ(mostradosArticulo.last(), QStringLiteral("¡No existe el Artículo!"));
    EXPECT_EQ(buscadas, QStringList{"PEDIDOC|Estado = 'Pendiente'"});
    EXPECT_EQ(pedidosVistos, 1);
    EXPECT_EQ(lineasPedido, (QStringList{"2/1 6 Pendiente NO", "2/2 1 Pendiente NO"}));
    // Cancelled: the receipt window finds nothing to take in.
    EXPECT_EQ(Filas(f.LTemporal), QStringList());
}

// The purchasing module's registration, which the program runs, gives the
// window by its class, so the receipt window can make it by name.
TEST_F(TfCCOMIPEDTest, RegistradaPorElPrograma)
{
    // What the module's registration adds is taken back at the end, so that
    // the tests after this one find the registry as their fixtures left it.
    struct TRegistroDevuelto {
        QStringList Clases{QStringLiteral("TfCCOMIPED"), QStringLiteral("TfCCOMPEDI"), QStringLiteral("TfCCOMEPRA"),
                           QStringLiteral("TfPRODEOPA"), QStringLiteral("TfCCOMIPEC")};
        QStringList Previas;
        bool SinCreaciones = TModuloDatosModulo::CreacionesRegistradas().isEmpty();
        TRegistroDevuelto()
        {
            for (const QString& c : Clases)
                if (TModuloDatos::ClaseFormularioRegistrada(c))
                    Previas << c;
        }
        ~TRegistroDevuelto()
        {
            for (const QString& c : Clases)
                if (!Previas.contains(c))
                    TModuloDatos::RegistrarClaseFormulario(c, nullptr);
            if (SinCreaciones)
                TModuloDatosModulo::OlvidarCreaciones();
        }
    };
    QStringList clases, previas;
    {
        TRegistroDevuelto devuelto;
        clases = devuelto.Clases;
        previas = devuelto.Previas;
        RegistrarModuloCompras();
        std::unique_ptr<QWidget> w(TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfCCOMIPED")));
        auto* f = qobject_cast<TfCCOMIPED*>(w.get());
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Caption(), QStringLiteral("Seleccionar los Pedidos a Incorporar"));
        EXPECT_EQ(f->pbConforme->toolTip(), QStringLiteral("Incorpora los pedidos señalados al albarán"));
    }
    for (const QString& c : clases)
        EXPECT_EQ(TModuloDatos::ClaseFormularioRegistrada(c), previas.contains(c)) << c.toStdString();
}

} // namespace

// The receipt window's order import runs this window through the selector
// the purchasing module installs: the marked rows come back as the lines to
// receive, with the quantity and state they took.
TEST_F(TfCCOMIPEDTest, ElegidasPasanALaRecepcion)
{
    Pedido(1, 7);
    Linea(1, 1, 7, QStringLiteral("A"), 10);
    Linea(1, 2, 7, QStringLiteral("B"), 5);
    LineaEntrada(1, 1, 1, 1, 4);
    TfCCOMIPED::SetResponder([&](TfCCOMIPED& V) {
        V.EditCodigoProveedorExit(V.EditCodigoProveedor);
        V.DBGrid1DblClick(V.DBGrid1);
        V.pbConforme->click();
        return 0;
    });
    QString modalidad = QStringLiteral("Proveedor");
    const QList<TLineaPedidoElegida> elegidas = TfCCOMRECE::SeleccionarLineasPedido(7, modalidad);
    QStringList r;
    for (const TLineaPedidoElegida& l : elegidas)
        r << QStringLiteral("%1/%2 %3 %4").arg(l.NumeroPedido).arg(l.Linea).arg(l.Cantidad).arg(l.Estado);
    EXPECT_EQ(r, (QStringList{"1/1 6 Terminado", "1/2 5 Terminado"}));
    EXPECT_EQ(modalidad, QStringLiteral("Proveedor"));

    // Cancelled, nothing is handed over.
    TfCCOMIPED::SetResponder([&](TfCCOMIPED& V) {
        V.pbCancelar->click();
        return 0;
    });
    EXPECT_TRUE(TfCCOMRECE::SeleccionarLineasPedido(7, modalidad).isEmpty());
}
