// Sales documents as the user types them, on the offer, order and delivery-
// note windows opened by the program's own registration: a document whose
// currency does not exist is told and not stored, a line priced at the
// tariff keeps the price and discounts typed when the tariff has none, a
// quantity too large for its column is refused; the note made from texts
// refuses what it cannot number or read; the note window copies a note
// with its lines to another company without the lines' links and without
// its carrier shipment; a customer without a currency buys in the base one.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "sales/TfOCLIOFER.h"
#include "sales/TfPEDIPEDI.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENECOPI.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

namespace documentosVentaEntradaTest {

using fw::dataset::TDataSetState;

class DocumentosVentaEntradaTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        TMDFacturacion::CrearMDFacturacion(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Paragene(QStringLiteral("NumeroDtosLineaVenta = 3, DtosCascadaVenta = 'SI', TipoPortesVenta = 'Debidos'"));
        Parafact(QStringLiteral("NO"));
        Cliente(7, QStringLiteral("Normal"));
        Sql("UPDATE CLIENTE SET Origen = 'Nacional', TipoPortes = 'Debidos' WHERE Codigo = 7");
        // A customer whose currency was never assigned, as in a new company.
        Cliente(8, QStringLiteral("Normal"), 1, QString(), 0);
        Sql("UPDATE CLIENTE SET Origen = 'Nacional', TipoPortes = 'Debidos' WHERE Codigo = 8");
        // N has no tariff price anywhere; T has one.
        ArticuloPrecios(QStringLiteral("N"), 1, 1);
        ArticuloPrecios(QStringLiteral("T"), 1, 1);
        Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('T', 1, 41)");
    }
    void TearDown() override
    {
        TfGENECOPI::SetResponder(nullptr);
        TfGENECOPI::LiberarInstancia();
        CerrarArea({"TfOCLIOFER", "TfPEDIPEDI", "TfFACTALBA"});
        delete MDFacturacion;
        delete MDPedidos;
        VentasTest::TearDown();
    }

    template <class T> T* AbrirEn(const char* Clase, const char* Nombre, int Numero)
    {
        auto* form = Abrir<T>(Clase, Nombre);
        if (!form)
            return nullptr;
        form->Table1->Refresh();
        if (Numero != 0) {
            EXPECT_TRUE(form->Table1->FindKey({Numero}));
            form->Table2->Refresh();
        }
        return form;
    }
    template <class T> static int Columna(T* Form, const QString& Campo)
    {
        for (int i = 0; i < Form->Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Form->Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    template <class T> static void IrAColumna(T* Form, const QString& Campo)
    {
        const int fila = qMax(0, Form->Rejilla->currentIndex().row());
        Form->Rejilla->setCurrentIndex(Form->Rejilla->model()->index(fila, Columna(Form, Campo)));
        QCoreApplication::processEvents();
    }
    // Cells typed one after another (a new line when none is being
    // edited): leaving each checks and prices it; the last is left for
    // Salida.
    template <class T>
    static void Teclear(T* Form, const QList<QPair<QString, QString>>& Valores, const QString& Salida)
    {
        if (Form->Table2->State() == TDataSetState::dsBrowse)
            Form->Table2->Append();
        QCoreApplication::processEvents();
        for (const auto& [campo, valor] : Valores) {
            IrAColumna(Form, campo);
            Form->Table2->FieldByName(campo)->SetAsString(valor);
        }
        IrAColumna(Form, Salida);
    }
    template <class T> static void Grabar(T* Form)
    {
        Form->pbConforme->click();
        QCoreApplication::processEvents();
    }
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }
    void Pedido(int Numero, int Moneda)
    {
        Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado, "
                           "TipoPortes) VALUES (?, ?, 7, ?, 1, 'Pendiente', 'Debidos')"),
            {Numero, F(2026, 6, 15), Moneda});
    }
    void Nota(int Numero, int Moneda)
    {
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, "
                           "TipoPortes) VALUES (?, ?, 7, ?, 1, 'Debidos')"),
            {Numero, F(2026, 6, 15), Moneda});
    }

    // A new document of customer 8 (no currency) is refused with Texto;
    // then, on the stored document Numero of currency 9, leaving a priced
    // cell tells that the amount cannot be worked out and the line is not
    // stored.
    template <class T>
    void SinMoneda(const char* Clase, const char* Nombre, int Numero, const QString& Documento,
                   const QString& TablaCabecera, const QString& TablaLineas, const QString& ClaveLineas,
                   const QString& Salida)
    {
        auto* form = AbrirEn<T>(Clase, Nombre, 0);
        ASSERT_TRUE(form);
        const int antes = Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + TablaCabecera).toInt();
        Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        form->Table1->FieldByName("CodigoCliente")->SetAsInteger(8);
        form->EditCodigoClienteExit(form->EditCodigoCliente);
        EXPECT_EQ(Campo(form->Table1, "CodigoMoneda"), "0");
        Limpiar();
        Grabar(form);
        EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:Debe asignar moneda ") + Documento + u'.'))
            << Lista(Mostrados());
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + TablaCabecera).toInt(), antes);
        // A currency that is not there is refused the same way.
        form->Table1->FieldByName("CodigoMoneda")->SetAsInteger(9);
        Limpiar();
        Grabar(form);
        const QString noExiste = QStringLiteral("A:No existe la moneda 9 asignada ") + Documento + u'.';
        EXPECT_TRUE(Mostrados().contains(noExiste)) << Lista(Mostrados());
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + TablaCabecera).toInt(), antes);
        form->pbCancelar->click();
        QCoreApplication::processEvents();

        // A document stored with currency 9: its line is told where it is
        // typed, and never stored at 0.
        form->Table1->Refresh();
        ASSERT_TRUE(form->Table1->FindKey({Numero}));
        form->Table2->Refresh();
        Limpiar();
        Teclear(form, {{"CodigoArticulo", "T"}, {"Cantidad", "3"}, {"Precio", "41"}}, Salida);
        const QString enLinea = noExiste + QStringLiteral(" Sin ella no puede calcularse el importe de la línea.");
        EXPECT_TRUE(Mostrados().contains(enLinea)) << Lista(Mostrados());
        Limpiar();
        Grabar(form);
        EXPECT_TRUE(Mostrados().contains(enLinea)) << Lista(Mostrados());
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + TablaLineas + QStringLiteral(" WHERE ")
                               + ClaveLineas + QStringLiteral(" = ?"),
                           {Numero}),
                  "0");
        form->pbCancelar->click();
        QCoreApplication::processEvents();
    }
};

// ------------------------------------------------------------ currency

TEST_F(DocumentosVentaEntradaTest, AnOfferWithoutAnExistingCurrencyIsToldAndNotStored)
{
    Oferta(20, 7, 9);
    SinMoneda<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER", 20, QStringLiteral("a la oferta"), QStringLiteral("OFERTA"),
                          QStringLiteral("LOFERTA"), QStringLiteral("NumeroOferta"), QStringLiteral("FechaEntrega"));
    // Nor does its zero flow on into an order.
    LineaOferta(20, 1, 0, 21, 0, QStringLiteral("Ofertada"), QStringLiteral("T"), 3);
    auto* form = AbrirEn<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER", 20);
    ASSERT_TRUE(form);
    Responder({"SI", "SI", "SI"});
    Limpiar();
    form->LanzarPedidoYOdenesClick(nullptr);
    EXPECT_EQ(Mostrados(), QStringList{"A:No existe la moneda 9 asignada a la oferta."});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PEDIDO"), "0");
}

TEST_F(DocumentosVentaEntradaTest, AnOrderWithoutAnExistingCurrencyIsToldAndNotStored)
{
    Pedido(20, 9);
    SinMoneda<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI", 20, QStringLiteral("al pedido"), QStringLiteral("PEDIDO"),
                          QStringLiteral("LPEDIDO"), QStringLiteral("NumeroRegistro"), QStringLiteral("Observaciones"));
}

TEST_F(DocumentosVentaEntradaTest, ANoteWithoutAnExistingCurrencyIsToldAndNotStored)
{
    Nota(20, 9);
    SinMoneda<TfFACTALBA>("TfFACTALBA", "fFACTALBA", 20, QStringLiteral("al albarán"), QStringLiteral("ALBARAN"),
                          QStringLiteral("LALBARAN"), QStringLiteral("NumeroAlbaran"), QStringLiteral("NumeroBultos"));
}

// A customer without a currency buys in the company's base currency: here
// currency 5 (three decimals, rate 1,25), not the first one, so that the
// order and its line tell it from the euro.
TEST_F(DocumentosVentaEntradaTest, ACustomerWithoutACurrencyBuysInTheCompanysBaseCurrency)
{
    Sql("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (5, 'Libra', 3, 1.25)");
    Paragene(QStringLiteral("CodigoMonedaBase = 5"));
    auto* form = AbrirEn<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI", 0);
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(8);
    form->EditCodigoClienteExit(form->EditCodigoCliente);
    EXPECT_EQ(Campo(form->Table1, "CodigoMoneda"), "5");
    EXPECT_EQ(Campo(form->Table1, "Cambio"), "1,25");
    Limpiar();
    Grabar(form);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());
    const int numero = form->Table1->FieldByName("NumeroRegistro")->AsInteger();
    // 3 at 12,35 less 6 % are 34,827 in three decimals (34,83 in two).
    Teclear(form, {{"CodigoArticulo", "N"}, {"Cantidad", "3"}, {"Precio", "12,35"}, {"Dto1", "6"}},
            QStringLiteral("Observaciones"));
    EXPECT_EQ(Campo(form->Table2, "Importe"), "34,827");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoCliente, CodigoMoneda, Cambio FROM PEDIDO WHERE NumeroRegistro = ?", {numero}),
              "8|5|1,25");
    EXPECT_EQ(Consulta("SELECT Cantidad, Precio, Dto1, Importe FROM LPEDIDO WHERE NumeroRegistro = ?", {numero}),
              "3|12,35|6|34,827");
}

// ------------------------------------------------------------ tariff and quantity

// An offer line priced at the tariff whose article has no tariff price
// keeps what was typed when its quantity is typed again; one with a
// tariff price takes it; a quantity of 21 digits is refused.
TEST_F(DocumentosVentaEntradaTest, AnOfferLineAtTheTariffKeepsWhatWasTypedWhenTheTariffHasNoPrice)
{
    Oferta(30);
    Paraocli(QStringLiteral("Beneficio = 25, TipoPrecio = 'Tarifa'"));
    auto* form = AbrirEn<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER", 30);
    ASSERT_TRUE(form);
    Teclear(form, {{"CodigoArticulo", "N"}, {"Cantidad", "2"}, {"Precio", "7,25"}, {"Dto1", "3"}, {"Dto2", "6"}},
            QStringLiteral("FechaEntrega"));
    Teclear(form, {{"Cantidad", "4"}}, QStringLiteral("FechaEntrega"));
    EXPECT_EQ(Campo(form->Table2, "TipoPrecio"), "Tarifa");
    EXPECT_EQ(Campo(form->Table2, "Precio"), "7,25");
    EXPECT_EQ(Campo(form->Table2, "Dto1"), "3");
    EXPECT_EQ(Campo(form->Table2, "Dto2"), "6");
    // 29.00, less 3 % is 28.13, less 6 % is 26.44.
    EXPECT_EQ(Campo(form->Table2, "Importe"), "26,44");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, Cantidad, Precio, Dto1, Dto2, Importe FROM LOFERTA "
                       "WHERE NumeroOferta = 30"),
              "N|4|7,25|3|6|26,44");
    // An article with a tariff price is priced by it, benefit 0.
    Teclear(form, {{"CodigoArticulo", "T"}, {"Cantidad", "2"}}, QStringLiteral("FechaEntrega"));
    EXPECT_EQ(Campo(form->Table2, "Precio"), "41");
    EXPECT_EQ(Campo(form->Table2, "Importe"), "82");
    // A quantity beyond what the column holds is refused, never stored.
    Limpiar();
    Teclear(form, {{"Cantidad", "1000000000000000000000"}}, QStringLiteral("FechaEntrega"));
    const QString grande =
        QStringLiteral("A:¡El valor introducido en Cantidad es demasiado grande (el máximo es de 15 dígitos enteros)!");
    EXPECT_TRUE(Mostrados().contains(grande)) << Lista(Mostrados());
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains(grande)) << Lista(Mostrados());
    form->pbCancelar->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad FROM LOFERTA WHERE NumeroOferta = 30 ORDER BY Linea"),
              "1|N|4");
}

// The order line is priced by the same rule: a price and discounts typed
// stay when the quantity is typed again and the tariff has no price.
TEST_F(DocumentosVentaEntradaTest, AnOrderLineKeepsWhatWasTypedWhenTheTariffHasNoPrice)
{
    Pedido(30, 1);
    auto* form = AbrirEn<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI", 30);
    ASSERT_TRUE(form);
    Teclear(form, {{"CodigoArticulo", "N"}, {"Cantidad", "2"}, {"Precio", "7,25"}, {"Dto1", "3"}, {"Dto2", "6"}},
            QStringLiteral("Observaciones"));
    Teclear(form, {{"Cantidad", "4"}}, QStringLiteral("Observaciones"));
    EXPECT_EQ(Campo(form->Table2, "Precio"), "7,25");
    EXPECT_EQ(Campo(form->Table2, "Dto1"), "3");
    EXPECT_EQ(Campo(form->Table2, "Dto2"), "6");
    EXPECT_EQ(Campo(form->Table2, "Importe"), "26,44");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, Cantidad, Precio, Dto1, Dto2, Importe FROM LPEDIDO "
                       "WHERE NumeroRegistro = 30"),
              "N|4|7,25|3|6|26,44");
}

// ------------------------------------------------------------ the note from texts

// Numbering by series without a series 0 gives no number: nothing is
// written, however often it is asked; a number that is not one refuses
// the note whole.
TEST_F(DocumentosVentaEntradaTest, ANoteFromTextsWithoutANumberOrWithAWrongNumberWritesNothing)
{
    Sql("UPDATE PARAFACT SET Series = 'SI'");
    const QString cabecera = QStringLiteral("Fecha=15/06/2026\r\nCodigoCliente=7\r\nCodigoMoneda=1\r\n");
    const QString lineas = QStringLiteral("NumeroAlbaran=0|Linea=1|CodigoArticulo=T|Cantidad=2|Precio=3,5|\r\n");
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        Limpiar();
        EXPECT_EQ(TMDFacturacion::CrearAlbaranDesdeTextos(cabecera, lineas), 0);
        EXPECT_EQ(Mostrados(), QStringList{"A:No se ha podido determinar un número de albarán para la serie 0."});
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ALBARAN"), "0");
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
    }
    Sql("UPDATE PARAFACT SET Series = 'NO'");
    const struct {
        const char* Cabecera;
        const char* Lineas;
        const char* Mensaje;
    } casos[] = {
        {"Fecha=15/06/2026\r\nCodigoCliente=7\r\nCodigoMoneda=1\r\n",
         "NumeroAlbaran=0|Linea=1|CodigoArticulo=T|Cantidad=2|Precio=3,5|\r\n"
         "NumeroAlbaran=0|Linea=2|CodigoArticulo=T|Cantidad=dos|Precio=3,5|\r\n",
         "A:La línea 2 no se ha incorporado al albarán: el valor \"dos\" de Cantidad no es un número."},
        {"Fecha=15/06/2026\r\nCodigoCliente=7\r\nCodigoMoneda=1\r\n",
         "NumeroAlbaran=0|Linea=1|CodigoArticulo=T|Cantidad=2|Precio=3x5|\r\n",
         "A:La línea 1 no se ha incorporado al albarán: el valor \"3x5\" de Precio no es un número."},
        {"Fecha=15/06/2026\r\nCodigoCliente=7\r\nCodigoMoneda=1\r\n",
         "NumeroAlbaran=0|Linea=1|CodigoArticulo=T|Cantidad=2|Importe=siete|\r\n",
         "A:La línea 1 no se ha incorporado al albarán: el valor \"siete\" de Importe no es un número."},
        {"Fecha=15/06/2026\r\nCodigoCliente=7\r\nCodigoMoneda=1\r\nCambio=uno\r\n",
         "NumeroAlbaran=0|Linea=1|CodigoArticulo=T|Cantidad=2|\r\n",
         "A:No se ha creado el albarán: el valor \"uno\" de Cambio no es un número."},
        // Whole-number columns: a payment form or an order that is no
        // number is never taken for 0.
        {"Fecha=15/06/2026\r\nCodigoCliente=7\r\nCodigoMoneda=1\r\nCodigoFPago=uno\r\n",
         "NumeroAlbaran=0|Linea=1|CodigoArticulo=T|Cantidad=2|\r\n",
         "A:No se ha creado el albarán: el valor \"uno\" de CodigoFPago no es un número."},
        {"Fecha=15/06/2026\r\nCodigoCliente=7\r\nCodigoMoneda=1\r\n",
         "NumeroAlbaran=0|Linea=1|CodigoArticulo=T|Cantidad=2|NumeroRegistro=12b|\r\n",
         "A:La línea 1 no se ha incorporado al albarán: el valor \"12b\" de NumeroRegistro no es un número."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Lineas);
        Limpiar();
        EXPECT_EQ(TMDFacturacion::CrearAlbaranDesdeTextos(QString::fromUtf8(c.Cabecera), QString::fromUtf8(c.Lineas)),
                  0);
        EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.Mensaje)});
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ALBARAN"), "0");
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LALBARAN"), "0");
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "0");
    }
    // The same texts with numbers are written.
    Limpiar();
    const int nota = TMDFacturacion::CrearAlbaranDesdeTextos(cabecera, lineas);
    EXPECT_GT(nota, 0) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Cantidad, Precio FROM LALBARAN WHERE NumeroAlbaran = ?", {nota}), "2|3,5");
}

// ------------------------------------------------------------ copy to another company

// The note window copies the notes shown with their lines into company 3;
// the lines arrive without their movements, invoices, order lines and
// transmission.
TEST_F(DocumentosVentaEntradaTest, TheNoteWindowCopiesNotesWithTheirLinesWithoutTheirLinks)
{
    PuertaPantallasPrueba().Busqueda.reset();
    SqlGeneral("UPDATE USUARIO SET Empresas = ? WHERE Codigo = ?", {"2\r\n3", "JEFE"});
    SqlGeneral("DELETE FROM EMPRESA");
    SqlGeneral("INSERT INTO EMPRESA (Codigo, Nombre) VALUES (2, 'Dos'), (3, 'Tres')");
    {
        fw::db::TDbConnection servidor(srv->Config(), QString());
        ASSERT_TRUE(servidor.CreateDatabase(QStringLiteral("EMPRESA3")));
    }
    for (const char* tabla : {"ALBARAN", "LALBARAN"})
        ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(tabla), QStringLiteral("?EMPRESA3"), QString(), 0)) << tabla;
    Nota(40, 1);
    Sql("UPDATE ALBARAN SET SuPedido = 'SP-40', IdEnvio = 'ENV-40', IdEtiquetasEnvio = 'TrackingBulto1=T-41', "
        "SituacionEnvio = 'Correcta', CfgEtiquetaServicioWeb = 'Servicio=SEUR', FechaSolicitudEnvio = ?, "
        "HoraSolicitudEnvio = ? WHERE NumeroAlbaran = 40",
        {QDateTime(QDate(2026, 6, 15), QTime(0, 0)), QTime(9, 45)});
    const auto linea = [&](int Linea, const QString& Articulo, double Cantidad, double Precio, int Base) {
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, CodigoArticulo, Cantidad, "
                           "Precio, Importe, NumeroRegistro, LineaRegistro, NumeroMovimiento, "
                           "NumeroMovimientoEntrada, NumeroFactura, NumeroFacturaProvisional, UltimoEnvioAceptado) "
                           "VALUES (40, ?, 7, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Linea, Articulo, Cantidad, Precio, Cantidad * Precio, Base + 1, Base + 2, Base + 3, Base + 4, Base + 5,
             Base + 6, QStringLiteral("E%1").arg(Base / 100)});
    };
    linea(1, QStringLiteral("T"), 3, 41, 100);
    linea(2, QStringLiteral("N"), 5, 7.25, 200);
    auto* form = AbrirEn<TfFACTALBA>("TfFACTALBA", "fFACTALBA", 40);
    ASSERT_TRUE(form);
    for (bool consistencia : {true, false}) {
        SCOPED_TRACE(consistencia);
        FilasEnBase(QStringLiteral("EMPRESA3"), QStringLiteral("DELETE FROM LALBARAN"));
        FilasEnBase(QStringLiteral("EMPRESA3"), QStringLiteral("DELETE FROM ALBARAN"));
        TfGENECOPI::SetResponder([&](TfGENECOPI& d) {
            d.ListaEmpresas->item(1)->setSelected(true);
            d.findChild<QRadioButton*>(QStringLiteral("AgregarYSustituir"))->setChecked(true);
            d.MantenerConsistencia->setChecked(consistencia);
            return int(TfGENECOPI::mrOk);
        });
        Responder({"SI", "SI"});
        form->CopiarRegistrosaOtrasEmpresas1->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(FilasEnBase(QStringLiteral("EMPRESA3"),
                              QStringLiteral("SELECT NumeroAlbaran, SuPedido FROM ALBARAN ORDER BY NumeroAlbaran")),
                  QStringList{"40/SP-40"});
        // The other company's note is not shipped by this one's carrier
        // shipment.
        EXPECT_EQ(FilasEnBase(QStringLiteral("EMPRESA3"),
                              QStringLiteral("SELECT NumeroAlbaran, COALESCE(IdEnvio, '') || '#' || "
                                             "COALESCE(IdEtiquetasEnvio, '') || '#' || COALESCE(SituacionEnvio, '') "
                                             "|| '#' || COALESCE(CfgEtiquetaServicioWeb, '') FROM ALBARAN")),
                  QStringList{"40/###"});
        EXPECT_EQ(FilasEnBase(QStringLiteral("EMPRESA3"),
                              QStringLiteral("SELECT COUNT(*) FROM ALBARAN WHERE FechaSolicitudEnvio IS NULL "
                                             "AND HoraSolicitudEnvio IS NULL")),
                  QStringList{"1/"});
        EXPECT_EQ(FilasEnBase(QStringLiteral("EMPRESA3"),
                              QStringLiteral("SELECT Linea, CodigoArticulo FROM LALBARAN WHERE NumeroAlbaran = 40 "
                                             "ORDER BY Linea")),
                  (QStringList{"1/T", "2/N"}));
        EXPECT_EQ(FilasEnBase(QStringLiteral("EMPRESA3"),
                              QStringLiteral("SELECT CAST(SUM(Cantidad) AS INTEGER), CAST(SUM(Importe * 4) AS INTEGER) "
                                             "FROM LALBARAN")),
                  QStringList{"8/637"});
        EXPECT_EQ(FilasEnBase(QStringLiteral("EMPRESA3"),
                              QStringLiteral("SELECT Linea, CAST(COALESCE(NumeroRegistro, 0) + COALESCE(LineaRegistro, 0) "
                                             "+ COALESCE(NumeroMovimiento, 0) + COALESCE(NumeroMovimientoEntrada, 0) "
                                             "+ COALESCE(NumeroFactura, 0) + COALESCE(NumeroFacturaProvisional, 0) "
                                             "AS INTEGER) FROM LALBARAN ORDER BY Linea")),
                  (QStringList{"1/0", "2/0"}));
        EXPECT_EQ(FilasEnBase(QStringLiteral("EMPRESA3"),
                              QStringLiteral("SELECT Linea, COALESCE(UltimoEnvioAceptado, '') FROM LALBARAN "
                                             "ORDER BY Linea")),
                  (QStringList{"1/", "2/"}));
    }
    // The note itself keeps its links and its shipment.
    EXPECT_EQ(Consulta("SELECT Linea, NumeroMovimiento, UltimoEnvioAceptado FROM LALBARAN WHERE NumeroAlbaran = 40 "
                       "ORDER BY Linea"),
              "1|103|E1\n2|203|E2");
    EXPECT_EQ(Consulta("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio, CfgEtiquetaServicioWeb FROM ALBARAN "
                       "WHERE NumeroAlbaran = 40 AND FechaSolicitudEnvio IS NOT NULL AND HoraSolicitudEnvio IS NOT NULL"),
              "ENV-40|TrackingBulto1=T-41|Correcta|Servicio=SEUR");
}

} // namespace documentosVentaEntradaTest
