// The supplier-offer window as the buyer drives it: a new offer numbered
// plainly or by series, the supplier's terms, lines priced as they are
// typed, a header change that rewrites the lines once agreed, insertion
// between lines, and deletion of a line or of the whole offer with the
// request lines they answered.
#include "tests/common/MaestrosFixture.h"
#include "tests/purchasing/ComprasFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfOPROLDOF.h"
#include "purchasing/TfOPROISOL.h"
#include "purchasing/TfOPROOFER.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace tfOPROOFERTest {

using fw::dataset::TDataSetState;

class TfOPROOFERTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        mdo = TMDOfProveedor::CrearMDOfProveedor(inic.get());
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarOfertasProveedor();
        Paracom(QStringLiteral("TipoPortes = 'Pagados'"));
        ProveedorCompras(7);
        Articulo(QStringLiteral("A"));
        Articulo(QStringLiteral("B"));
    }
    void TearDown() override
    {
        CerrarArea({"TfOPROOFER"});
        delete MDOfProveedor;
        mdo = nullptr;
        ComprasTest::TearDown();
    }
    TfOPROOFER* AbrirOfertas()
    {
        auto* form = Abrir<TfOPROOFER>("TfOPROOFER", "fOPROOFER");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    void Oferta(int Numero, const QString& Referencia = QString())
    {
        Sql("INSERT INTO OFERTAP (NumeroOferta, Fecha, CodigoProveedor, CodigoMoneda, Cambio, EstadoGlobal, "
            "NuestraReferencia) VALUES (?, ?, 7, 1, 1, 'Ofertada', ?)",
            {Numero, F(2026, 6, 1), Referencia});
    }
    void LineaOferta(int Numero, int Linea, double Cantidad, double Precio, int Solicitud = 0, int LineaSol = 0)
    {
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoProveedor, CodigoArticulo, Descripcion, Cantidad, "
            "Precio, Importe, Estado, NumeroSolicitud, LineaSolicitud) VALUES (?, ?, 7, 'A', 'Artículo A', ?, ?, ?, "
            "'Ofertada', ?, ?)",
            {Numero, Linea, Cantidad, Precio, Cantidad * Precio, Solicitud, LineaSol});
    }
    void Solicitud(int Numero, int Lineas)
    {
        Sql("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, CodigoProveedor, EstadoGlobal) VALUES (?, ?, 7, 'Terminada')",
            {Numero, F(2026, 6, 1)});
        for (int l = 1; l <= Lineas; ++l)
            Sql("INSERT INTO LSOLICTD (NumeroSolicitud, Linea, CodigoArticulo, Cantidad, Estado) VALUES (?, ?, 'A', "
                "10, "
                "'Terminada')",
                {Numero, l});
    }
    static void En(TfOPROOFER* Form, int Numero)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->FindKey({Numero}));
        Form->Table2->Refresh();
    }
    static int Columna(TfOPROOFER* Form, const char* Campo)
    {
        for (int i = 0; i < Form->Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Form->Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    static void IrAColumna(TfOPROOFER* Form, const char* Campo)
    {
        const int fila = qMax(0, Form->Rejilla->currentIndex().row());
        Form->Rejilla->setCurrentIndex(Form->Rejilla->model()->index(fila, Columna(Form, Campo)));
        QCoreApplication::processEvents();
    }
    // A line typed cell after cell: leaving each cell runs its check and
    // the recalculation, as the grid does.
    static void Teclear(TfOPROOFER* Form, const QList<QPair<const char*, QString>>& Valores)
    {
        if (Form->Table2->State() == TDataSetState::dsBrowse)
            Form->Table2->Append();
        QCoreApplication::processEvents();
        for (const auto& [campo, valor] : Valores) {
            IrAColumna(Form, campo);
            Form->Table2->FieldByName(QLatin1String(campo))->SetAsString(valor);
        }
        IrAColumna(Form, "Descripcion");
    }
    static void Grabar(TfOPROOFER* Form)
    {
        Form->pbConforme->click();
        QCoreApplication::processEvents();
    }
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }

    TMDOfProveedor* mdo = nullptr;
};

TEST_F(TfOPROOFERTest, ANewOfferTakesTheNextNumberAndTheSuppliersTerms)
{
    Oferta(5);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Ofertas de Proveedor");
    // The attached-documents column has a blank heading, not its field's name.
    EXPECT_EQ(form->Rejilla->model()->headerData(0, Qt::Horizontal).toString().trimmed(), QString());
    EXPECT_EQ(form->Rejilla->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Artículo"));
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "5"); // it opens on the last offer
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->LabelNumeroOferta->text(), "Nº Oferta");
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "6");
    EXPECT_EQ(Campo(form->Table1, "EstadoGlobal"), "Ofertada");
    EXPECT_EQ(form->Table1->FieldByName("Fecha")->AsDateTime().date(), TModuloDatosModulo::Hoy().date());

    // An unknown supplier is refused; a known one brings its terms, the
    // purchasing parameters' freight terms when it has none, and the rate
    // of its currency.
    Limpiar();
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(99);
    form->EditCodigoProveedorExit(form->EditCodigoProveedor);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No existe el Proveedor !"});
    Sql("UPDATE PROVEEDR SET TipoPortes = NULL, CodigoMoneda = 3 WHERE Codigo = 7");
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(7);
    form->EditCodigoProveedorExit(form->EditCodigoProveedor);
    EXPECT_EQ(Campo(form->Table1, "Nombre"), "Proveedor 7");
    EXPECT_EQ(Campo(form->Table1, "TipoPortes"), "Pagados");
    EXPECT_EQ(Campo(form->Table1, "DtoComercial"), "3");
    EXPECT_EQ(form->Table1->FieldByName("DtoEspecial")->AsFloat(), 0.0); // never the supplier's
    EXPECT_EQ(Campo(form->Table1, "CodigoFPago"), "5");
    EXPECT_DOUBLE_EQ(form->Table1->FieldByName("Cambio")->AsFloat(), 2.0);

    // Another user took number 6 meanwhile: the save moves on to 7.
    Oferta(6);
    Limpiar();
    Grabar(form);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, TipoPortes, EstadoGlobal FROM OFERTAP WHERE NumeroOferta = 7"),
              "7|Pagados|Ofertada");
}

TEST_F(TfOPROOFERTest, WithSeriesTheNumberFieldTakesTheSeriesCode)
{
    Sql("UPDATE PARAOPRO SET Series = 'SI'");
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, FormaPago, ModalidadIVA) VALUES (3, 6, '9', 'Normal')");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    EXPECT_EQ(form->LabelNumeroOferta->text(), "Serie");
    form->Table1->FieldByName("NumeroOferta")->SetAsInteger(8);
    Limpiar();
    form->CampoClaveExit(form->EditNumeroOferta);
    EXPECT_EQ(Mostrados().value(0), "A:¡ No existe la Serie !");
    EXPECT_EQ(form->LabelNumeroOferta->text(), "Serie");
    form->Table1->FieldByName("NumeroOferta")->SetAsInteger(3);
    Limpiar();
    form->CampoClaveExit(form->EditNumeroOferta);
    EXPECT_EQ(form->LabelNumeroOferta->text(), "Nº Oferta");
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "300001");
    EXPECT_EQ(form->FormaPagoSerie, 9);
    // The series' payment terms win over the supplier's.
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(7);
    form->EditCodigoProveedorExit(form->EditCodigoProveedor);
    EXPECT_EQ(Campo(form->Table1, "CodigoFPago"), "9");
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT NumeroOferta, CodigoFPago FROM OFERTAP"), "300001|9");
    // A new offer without a supplier is not saved.
    Tecla(form, Qt::Key_F5);
    form->Table1->FieldByName("NumeroOferta")->SetAsInteger(3);
    form->CampoClaveExit(form->EditNumeroOferta);
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "300002");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe asignar el Código del Proveedor!"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP"), "1");
}

TEST_F(TfOPROOFERTest, ALineIsPricedAsItIsTypedAndTheOfferKeepsItsState)
{
    Oferta(1, QStringLiteral("REF-1"));
    Sql("UPDATE ARTICULO SET TipoIVA = 1");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    // 10 × 12.5 at 10 % and 5 % in a two-decimal currency: 125, then
    // 112.5, then 106.88.
    ASSERT_NO_FATAL_FAILURE(Teclear(
        form, {{"CodigoArticulo", "A"}, {"Cantidad", "10"}, {"Precio", "12,5"}, {"Dto1", "10"}, {"Dto2", "5"}}));
    EXPECT_EQ(Campo(form->Table2, "Linea"), "1");
    EXPECT_EQ(Campo(form->Table2, "Descripcion"), "Artículo A");
    EXPECT_EQ(Campo(form->Table2, "Estado"), "Ofertada");
    EXPECT_EQ(Campo(form->Table2, "NuestraReferencia"), "REF-1");
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 106.88);
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Importe, CodigoProveedor, PorcentajeIVA FROM LOFERTAP WHERE NumeroOferta = 1 AND "
                       "Linea = 1"),
              "106,88|7|21");
    // A state outside its list is refused with the column named.
    form->Table2->Cancel();
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    form->Table2->Edit();
    IrAColumna(form, "Estado");
    form->Table2->FieldByName("Estado")->SetAsString("Rechazada");
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"Rechazada\" de la columna \"Estado\" no es correcto !"});
    form->Table2->FieldByName("Estado")->SetAsString("Denegada");
    Grabar(form);
    // No line "Ofertada" left: the offer is resolved.
    EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM OFERTAP WHERE NumeroOferta = 1"), "Resuelta");
}

// An offer without a currency, or with one the company lacks (a new
// company has none), is never stored, and its lines are never priced 0
// without a word: the user is told which currency is missing on saving the
// header and where a line's quantity, price or discount is typed.
TEST_F(TfOPROOFERTest, AnOfferWhoseCurrencyDoesNotExistIsRefusedAndItsLinesSayWhy)
{
    ProveedorCompras(8, 9);
    Sql("DELETE FROM MONEDA WHERE Codigo = 9");
    Sql("UPDATE PROVEEDR SET CodigoMoneda = 0 WHERE Codigo = 7");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    struct TCaso {
        int Proveedor;
        const char* Aviso;
    };
    for (const TCaso& c :
         {TCaso{7, "A:Debe asignar moneda a la oferta."}, TCaso{8, "A:No existe la moneda 9 asignada a la oferta."}}) {
        Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(c.Proveedor);
        form->EditCodigoProveedorExit(form->EditCodigoProveedor);
        Limpiar();
        Grabar(form);
        EXPECT_EQ(Mostrados(), QStringList{c.Aviso}) << c.Proveedor;
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP"), "0");
        form->Table1->Cancel();
    }

    // An offer stored before the company had currencies: its new line is
    // refused where it is typed, priced at nothing, and not saved.
    Oferta(1);
    Sql("UPDATE OFERTAP SET CodigoMoneda = 0 WHERE NumeroOferta = 1");
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "10"}, {"Precio", "12,5"}}));
    const QString enLinea = "A:Debe asignar moneda a la oferta. Sin ella no puede calcularse el importe de la línea.";
    EXPECT_TRUE(Mostrados().contains(enLinea)) << Lista(Mostrados());
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().contains(enLinea)) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LOFERTAP"), "0");

    // With an existing currency the same line is priced and stored.
    form->Table2->Cancel();
    Sql("UPDATE OFERTAP SET CodigoMoneda = 1 WHERE NumeroOferta = 1");
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "A"}, {"Cantidad", "10"}, {"Precio", "12,5"}}));
    EXPECT_DOUBLE_EQ(form->Table2->FieldByName("Importe")->AsFloat(), 125.0);
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Cantidad, Precio, Importe FROM LOFERTAP WHERE NumeroOferta = 1"), "10|12,5|125");
}

TEST_F(TfOPROOFERTest, ChangingTheDateAsksAndYesRepricesEveryLine)
{
    Oferta(1);
    LineaOferta(1, 1, 10, 12.5);
    Sql("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra) VALUES (7, 'A', 8)");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    // A change that does not touch the lines goes without the question.
    form->Table1->Edit();
    form->Table1->FieldByName("Observaciones")->SetAsString("Sin prisa");
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    // A new date asks; "NO" leaves the header in edit and the lines alone.
    form->Table1->Edit();
    form->Table1->FieldByName("Fecha")->SetAsDateTime(F(2026, 6, 12));
    Limpiar();
    Responder({"NO"});
    Grabar(form);
    ASSERT_EQ(Mostrados().size(), 1) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().first().endsWith(textosOfertaProveedor::kRegrabaraLineas)) << Lista(Mostrados());
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Consulta("SELECT Precio, Importe FROM LOFERTAP WHERE NumeroOferta = 1"), "12,5|125");
    // "SI": every line takes the supplier's agreed price again.
    Responder({"SI"});
    Grabar(form);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT Precio, Importe FROM LOFERTAP WHERE NumeroOferta = 1"), "8|80");
    EXPECT_FALSE(form->ForzadoRecalculoLineas);
}

TEST_F(TfOPROOFERTest, InsertionAboveAnOrderedLineIsRefused)
{
    Oferta(1);
    LineaOferta(1, 1, 10, 1);
    LineaOferta(1, 2, 10, 1);
    LineaOferta(1, 3, 10, 1);
    Pedido(50);
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, NumeroOferta, LineaOferta) "
        "VALUES (50, 1, 'A', 10, 1, 2)");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    for (const auto& [linea, refusada] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
        SCOPED_TRACE(linea);
        form->Table2->Cancel();
        ASSERT_TRUE(form->Table2->FindKey({1, linea}));
        Limpiar();
        int tecla = Qt::Key_Insert;
        form->DBGrid1KeyDown(form->Rejilla, tecla, Qt::NoModifier);
        if (refusada) {
            EXPECT_EQ(Mostrados(), QStringList{"A:" + textosOfertaProveedor::kInsercionConPedidos});
            EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
        } else {
            EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
            EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
            EXPECT_TRUE(form->EsInsercionLinea);
        }
    }
    // The freed number goes to the new line; the old third line moved on.
    ASSERT_NO_FATAL_FAILURE(Teclear(form, {{"CodigoArticulo", "B"}, {"Cantidad", "1"}}));
    Grabar(form);
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo FROM LOFERTAP WHERE NumeroOferta = 1 ORDER BY Linea"),
              "1|A\r\n2|A\r\n3|B\r\n4|A");
    EXPECT_FALSE(form->EsInsercionLinea);
}

// Deleting a line or the offer puts the request lines it answered back to
// "Pendiente"; the whole offer goes in one piece, also under a transaction
// already open (a savepoint of it).
TEST_F(TfOPROOFERTest, DeletingLinesAndOffersFreesTheirRequestLines)
{
    Solicitud(20, 2);
    Oferta(1);
    LineaOferta(1, 1, 10, 1, 20, 1);
    LineaOferta(1, 2, 10, 1, 20, 2);
    Oferta(2);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 1);
    ASSERT_TRUE(form->Table2->FindKey({1, 1}));
    Responder({"SI"});
    int tecla = Qt::Key_Delete;
    form->DBGrid1KeyDown(form->Rejilla, tecla, Qt::ControlModifier);
    EXPECT_EQ(Consulta("SELECT Linea || '/' || Estado FROM LSOLICTD WHERE NumeroSolicitud = 20 ORDER BY Linea"),
              "1/Pendiente\r\n2/Terminada");
    EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM SOLICTD WHERE NumeroSolicitud = 20"), "Pendiente");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LOFERTAP WHERE NumeroOferta = 1"), "1");

    // "NO" keeps the offer.
    Responder({"NO"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP WHERE NumeroOferta = 1"), "1");

    fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->BeginTransaction());
    Responder({"SI"});
    Tecla(form, Qt::Key_F6);
    ASSERT_TRUE(c->Commit());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP WHERE NumeroOferta = 1"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LOFERTAP WHERE NumeroOferta = 1"), "0");
    EXPECT_EQ(Consulta("SELECT Estado FROM LSOLICTD WHERE NumeroSolicitud = 20 AND Linea = 2"), "Pendiente");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP"), "1");
}

TEST_F(TfOPROOFERTest, TheReferenceFilterTakesTheValueAsItIs)
{
    Oferta(1, QStringLiteral("O'Brien"));
    Oferta(2, QStringLiteral("Otra"));
    Oferta(3, QStringLiteral("O'Brien"));
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    Limpiar();
    Responder({"O'Brien"});
    form->pbFiltrar_NuestraReferenciaClick(form->pbFiltrar_NuestraReferencia);
    ASSERT_EQ(Mostrados().size(), 1) << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().first().endsWith(textosOfertaProveedor::kPreguntaReferencia)) << Lista(Mostrados());
    QStringList numeros;
    form->Table1->RecorrerFilas([&] {
        numeros << Campo(form->Table1, "NumeroOferta");
        return true;
    });
    EXPECT_EQ(numeros, QStringList({"1", "3"}));
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "1");

    // Our reference holds 40 characters.
    form->Table1->Edit();
    Limpiar();
    EXPECT_ANY_THROW(form->Table1->FieldByName("NuestraReferencia")->SetAsString(QString(41, u'R')));
}

// "Imprimir el registro actual": the offer printout opens on the current
// offer, its number, supplier and date as both bounds, and waits.
TEST_F(TfOPROOFERTest, ElImpresoSeAbreSobreLaOfertaActual)
{
    RegistrarListadosCompras();
    Oferta(5);
    LineaOferta(5, 1, 10, 12.5);
    Oferta(6);
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 5));
    form->pbImprimir_ConDialogoClick();
    QCoreApplication::processEvents();
    auto* listado = area->findChild<TfOPROLDOF*>();
    ASSERT_TRUE(listado);
    EXPECT_EQ(listado->DesdeOferta->text(), "5");
    EXPECT_EQ(listado->HastaOferta->text(), "5");
    EXPECT_EQ(listado->DesdeProveedor->text(), "7");
    EXPECT_EQ(listado->HastaProveedor->text(), "7");
    EXPECT_EQ(listado->DesdeFecha->text(), listado->HastaFecha->text());
    EXPECT_TRUE(listado->VisualizacionPrevia->isChecked());
    EXPECT_EQ(SeleccionInicialOfertasProveedor().DesdeOferta, 0);
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROLDOF"), nullptr);
}

// Request lines chosen in the picker become lines of the offer shown,
// priced from the supplier's agreement; a late offer is told and goes on
// after "NO"; the requests follow the states chosen.
TEST_F(TfOPROOFERTest, RequestLinesChosenInThePickerBecomeLinesOfTheOffer)
{
    Oferta(5);
    Sql("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, FechaLimite, CodigoProveedor, EstadoGlobal) VALUES "
        "(8, ?, ?, 7, 'Pendiente')",
        {F(2026, 6, 1), F(2026, 6, 10)});
    for (const auto& [linea, articulo, cantidad] : {std::tuple{1, "A", 10}, std::tuple{2, "B", 4}})
        Sql("INSERT INTO LSOLICTD (NumeroSolicitud, Linea, CodigoArticulo, Descripcion, Cantidad, Estado) VALUES "
            "(8, ?, ?, ?, ?, 'Pendiente')",
            {linea, articulo, QStringLiteral("Artículo ") + articulo, cantidad});
    Sql("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra) VALUES (7, 'A', 8)");
    // The picker, as the offer window creates it, marks the whole request.
    struct TOlvidarSelector {
        ~TOlvidarSelector()
        {
            TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROISOL"), nullptr);
            ProveedorImportacionSolicitudes() = 0;
        }
    } olvidar;
    QString proveedorPropuesto;
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROISOL"), [&] {
        auto* selector = new TfOPROISOL();
        QTimer::singleShot(0, selector, [&, selector] {
            proveedorPropuesto = selector->EditCodigoProveedor->text();
            selector->EditNuestraReferenciaExit();
            if (selector->IrASolicitud(8))
                selector->DBGrid1DblClick();
            selector->pbConformeClick();
        });
        return selector;
    });
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 5);

    // With a filter on, nothing happens.
    form->Table1->SetFiltroUsuario(QStringLiteral("(NumeroOferta = 5)"));
    form->Table1->SetFiltered(true);
    Responder({});
    form->pbImportar_SolicitudClick(form->pbImportar_Solicitud);
    EXPECT_EQ(Mostrados(), QStringList{"A:" + textosOfertaProveedor::kEliminarFiltros});
    form->Table1->SetFiltered(false);
    form->Table1->SetFiltroUsuario(QString());

    // Into the current offer; received on the 16th, after the request's
    // deadline: told, and "NO" to cancelling imports all the same.
    Responder({"NO", "16/06/2026", "30/06/2026", "", "NO"});
    form->pbImportar_SolicitudClick(form->pbImportar_Solicitud);
    EXPECT_EQ(proveedorPropuesto, "7");
    EXPECT_TRUE(Mostrados().contains("A:¡Oferta recibida fuera de plazo!")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad, Precio, Importe, NumeroSolicitud, LineaSolicitud, "
                       "Estado FROM LOFERTAP WHERE NumeroOferta = 5 ORDER BY Linea"),
              "1|A|10|8|80|8|1|Ofertada\r\n2|B|4|0|0|8|2|Ofertada");
    EXPECT_EQ(Consulta("SELECT Estado FROM LSOLICTD WHERE NumeroSolicitud = 8 ORDER BY Linea"),
              "Terminada\r\nTerminada");
    EXPECT_EQ(Consulta("SELECT EstadoGlobal FROM SOLICTD WHERE NumeroSolicitud = 8"), "Terminada");
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "5");
    EXPECT_EQ(form->Table2->RecordCount(), 2);
    EXPECT_FALSE(form->EsImportacionSolicitudes);

    // A validity date that is not one ends the import with the shared
    // warning; nothing is written.
    Sql("UPDATE LSOLICTD SET Estado = 'Pendiente'");
    Sql("UPDATE SOLICTD SET EstadoGlobal = 'Pendiente'");
    Responder({"SI", "16/06/2026", "", ""});
    form->pbImportar_SolicitudClick(form->pbImportar_Solicitud);
    EXPECT_TRUE(Mostrados().contains("A:¡La fecha de Fecha de Validez es incorrecta! Repita por favor."))
        << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OFERTAP"), "1");
}

// Units of open works orders that no purchase order names yet, chosen in
// the common list, become lines of the current offer or of a new one
// numbered plainly, filled by the line's own rules.
TEST_F(TfOPROOFERTest, UnitsOfOpenWorksOrdersBecomeOfferLines)
{
    Sql("UPDATE PARAOPRO SET Series = 'SI'");
    Oferta(5);
    Sql("INSERT INTO ORDENF (NumeroOrden, Situacion) VALUES (12, 'Abierta'), (13, 'Cerrada')");
    Sql("INSERT INTO UDADEXT (NumeroOrden, Unidad, Descripcion, Cantidad, FechaFinal, CodigoProveedor) VALUES "
        "(12, 'U1', 'Tratamiento', 5, ?, 7), (12, 'U2', 'Pintura', 2, ?, 7), (13, 'U3', 'Cerrada', 1, ?, 7)",
        {F(2026, 7, 1), F(2026, 7, 1), F(2026, 7, 1)});
    Sql("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Descripcion, Cantidad, FechaFinal, "
        "CodigoProveedor) VALUES (12, 'C1', 'B', 'Tornillos', 3, ?, 7)",
        {F(2026, 7, 2)});
    Pedido(50);
    Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Destino) VALUES (50, 1, 'A', 2, "
        "'UE:12/U2')");
    QStringList listas;
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString& Parametros, const QString& Datos) {
        listas << Parametros.section(u'\r', 0, 0) + u'=' + Datos;
        return Datos.section(QStringLiteral("\r\n"), 0, 0);
    };
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 5);
    // Outside units into the current offer: only U1 is offered.
    Responder({"SI", "NO", "NO"});
    form->pbImportar2_ProduccionClick(form->pbImportar2_Produccion);
    EXPECT_EQ(listas, QStringList{"Titulo=Selección de Unidades Externas=12|U1||Tratamiento|5|7"});
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, Destino, Cantidad FROM LOFERTAP WHERE NumeroOferta = 5"),
              "UE:12/U1|UE:12/U1|5");
    EXPECT_FALSE(form->EsImportacionOperaciones);

    // Commercial units into a new offer: the next plain number, series on
    // or not, with the unit's article and quantity.
    listas.clear();
    Responder({"SI", "SI", "SI"});
    form->pbImportar2_ProduccionClick(form->pbImportar2_Produccion);
    EXPECT_EQ(listas, QStringList{"Titulo=Selección de Unidades Comerciales=12|C1|B|Tornillos|3|7"});
    EXPECT_EQ(Consulta("SELECT O.CodigoProveedor, L.CodigoArticulo, L.Destino, L.Cantidad FROM OFERTAP O JOIN "
                       "LOFERTAP L ON L.NumeroOferta = O.NumeroOferta WHERE O.NumeroOferta = 6"),
              "7|B|UC:12/C1|3");
    EXPECT_EQ(Campo(form->Table1, "NumeroOferta"), "6");

    // An external operation of a routing chosen in the search: its
    // destination and description on a line of the current offer.
    Sql("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, Descripcion, "
        "TipoOperacion) VALUES ('A', 'R1', 10, '7', 'Cromado', 'Externa')");
    struct TBusquedaOperacion : IServiciosBusqueda {
        QStringList Filtros;
        std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString& Filtro,
                                                 const QString&) override
        {
            Filtros << Tabla + u':' + Filtro;
            return QStringList{"A", "R1", "10"};
        }
    };
    auto busqueda = std::make_unique<TBusquedaOperacion>();
    TBusquedaOperacion* buscada = busqueda.get();
    PuertaPantallasPrueba().Busqueda = std::move(busqueda);
    Responder({"NO", "NO"});
    form->pbImportar2_ProduccionClick(form->pbImportar2_Produccion);
    EXPECT_EQ(buscada->Filtros, QStringList{"OPERCION:TipoOperacion = 'Externa'"});
    EXPECT_EQ(Consulta("SELECT Destino, Descripcion FROM LOFERTAP WHERE NumeroOferta = 6 AND Linea = 2"),
              "RU:A/R1/10|Cromado");

    // A line being edited must be stored or cancelled first.
    form->Table2->Edit();
    Responder({"SI", "NO"});
    form->pbImportar2_ProduccionClick(form->pbImportar2_Produccion);
    EXPECT_TRUE(Mostrados().contains("A:" + textosOfertaProveedor::kGrabarOCancelar)) << Lista(Mostrados());
    form->Table2->Cancel();
}

// The footer's lists and the delivery address show what a code stands for
// and store the code chosen; a code its list lacks is told when saved.
TEST_F(TfOPROOFERTest, FooterListsAndTheDeliveryAddressShowTheirDescriptions)
{
    Sql("INSERT INTO FPAGO (Codigo, Descripcion) VALUES (1, 'Contado'), (5, 'Giro a 30 días')");
    Sql("INSERT INTO TRANSPRT (Codigo, Nombre) VALUES (4, 'Transportes Rápidos')");
    Sql("INSERT INTO DIRRECEP (Codigo, Nombre, Direccion, Poblacion) VALUES ('MUELLE1', 'Muelle norte', 'Puerto 3', "
        "'Vigo')");
    Oferta(5);
    Sql("UPDATE OFERTAP SET CodigoFPago = 5, CodigoTransporte = 4, CodigoDireccionRecepcion = 'MUELLE1'");
    auto* form = AbrirOfertas();
    ASSERT_TRUE(form);
    En(form, 5);
    EXPECT_EQ(form->EditCodigoFPago->currentText(), "Giro a 30 días");
    EXPECT_EQ(form->EditCodigoTransporte->currentText(), "Transportes Rápidos");
    EXPECT_EQ(form->EditCodigoMoneda->currentText(), Consulta("SELECT Descripcion FROM MONEDA WHERE Codigo = 1"));
    EXPECT_EQ(form->Direcciones.EditCodigoDireccionRecepcion->currentText(), "MUELLE1");
    auto* nombre = form->findChild<QLineEdit*>("EditDRNombre");
    auto* poblacion = form->findChild<QLineEdit*>("EditDRPoblacion");
    ASSERT_TRUE(nombre && poblacion);
    EXPECT_EQ(nombre->text(), "Muelle norte");
    EXPECT_EQ(poblacion->text(), "Vigo");
    EXPECT_TRUE(nombre->isReadOnly());

    // The one chosen is the code stored.
    const int contado = form->EditCodigoFPago->findText("Contado");
    ASSERT_GE(contado, 0);
    form->EditCodigoFPago->setCurrentIndex(contado);
    emit form->EditCodigoFPago->activated(contado);
    Limpiar();
    Grabar(form);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoFPago FROM OFERTAP WHERE NumeroOferta = 5"), "1");

    // A supplier whose codes the lists lack: each told when the offer is
    // saved, which keeps the codes; no address shown.
    Sql("UPDATE PROVEEDR SET CodigoFPago = 9, CodigoTransporte = 8, CodigoDireccionRecepcion = 'NINGUNA'");
    form->Table1->Edit();
    form->Table1->FieldByName("CodigoProveedor")->SetAsInteger(7);
    form->EditCodigoProveedorExit(form->EditCodigoProveedor);
    EXPECT_EQ(form->EditCodigoFPago->currentIndex(), -1);
    EXPECT_TRUE(nombre->text().isEmpty());
    Limpiar();
    Grabar(form);
    EXPECT_EQ(Mostrados(), (QStringList{"A:" + textosOfertaProveedor::kNoExisteFormaPago,
                                        "A:" + textosOfertaProveedor::kNoExisteTransportista,
                                        "A:" + textosOfertaProveedor::kNoExisteDireccionRecepcion}));
    EXPECT_EQ(Consulta("SELECT CodigoFPago, CodigoTransporte FROM OFERTAP WHERE NumeroOferta = 5"), "9|8");
}

} // namespace tfOPROOFERTest
