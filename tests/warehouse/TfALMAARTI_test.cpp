// The item master as the storekeeper drives it: the tabs the parameters
// allow, a new item with its defaults, the checks of a save, the stock
// figures, the tariffs, equivalents and picture, cancelling a new item and
// deleting one.
#include "tests/warehouse/PantallasAlmacenFixture.h"

#include "common/services/Aspecto.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBEdit.h"

#include <QDropEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

namespace tfALMAARTITest {

using fw::dataset::TDataSetState;

// Drives the item master window against a test database: rows are prepared by SQL, the window is
// opened, and the result is read back with Consulta, which joins the columns of a row with "|".
// Values are typed into the edits or, where the typing is not the point, set straight on the
// datasets, and pbConforme, pbCancelar or a function key ends the entry. Messages pile up in the
// shared TMessageService, so Limpiar has to come just before the action whose warnings Textos or
// Mostrados is to check. Queued answers must likewise be in place before the action that asks.
class TfALMAARTITest : public PantallasAlmacenTest {
protected:
    // The texts of the messages shown since the last Limpiar.
    static QStringList Textos()
    {
        // The order of showing is kept, so comparing with a QStringList checks the number, the
        // wording and the order of the warnings at once.
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Texto;
        return r;
    }
    // The text expected in a stock panel: the formatted figure and a trailing space. The panels
    // are compared as whole texts, so without that space no figure would match.
    static QString Figura(double Valor)
    {
        QString r;
        FormatearNumero(1, Valor, r);
        return r + u' ';
    }
};

TEST_F(TfALMAARTITest, TheTabsFollowTheParametersAndANewItemTakesItsDefaults)
{
    // Written before the window opens, as the tabs are checked on the window just opened. With
    // ControlNumeroLote at NO, TabAlmacenLote is expected to be hidden even though
    // ControlAlmacenes is SI.
    Parametros("ControlAlmacenes = 'SI', ControlNumeroLote = 'NO', ControlVersion = 'NO', ControlUbicaciones = 'NO'");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Maestro de Artículos");
    EXPECT_EQ(form->Table1->TableName(), "ARTICULO");
    QStringList paginas;
    // QTabWidget counts hidden pages too, so all fourteen captions are listed here whatever the
    // parameters say; visibility is checked apart, below.
    for (int i = 0; i < form->PageControl1->count(); ++i)
        paginas << form->PageControl1->tabText(i);
    EXPECT_EQ(paginas, (QStringList{"General", "Comercial", "Precios", "Stocks", "Empaque", "Almacenes", "Lotes",
                                    "Versiones", "Alm./Lote", "Idiomas", "Avisos", "Planificación", "Ubicaciones",
                                    "Especificaciones Técnicas"}));
    const struct {
        QWidget* Pagina;
        bool Visible;
    } visibles[] = {{form->TabAlmacenes, true},    {form->TabLotes, false},       {form->TabVersiones, false},
                    {form->TabUbicaciones, false}, {form->TabAlmacenLote, false}, {form->TabPlanificacion, true}};
    for (const auto& v : visibles)
        EXPECT_EQ(form->PageControl1->isTabVisible(form->PageControl1->indexOf(v.Pagina)), v.Visible)
            << form->PageControl1->tabText(form->PageControl1->indexOf(v.Pagina)).toStdString();

    // A new item starts on "General" with the defaults of an item.
    form->PageControl1->setCurrentWidget(form->TabPrecios);
    // F5 is pressed from the prices page, so finding TabGeneral afterwards proves that the
    // insertion changed the page.
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabGeneral);
    Teclear(form->EditCodigo, QStringLiteral("TORNILLO"));
    Teclear(form->EditDescripcion, QStringLiteral("Tornillo M6"));
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    // Only the code and the description were typed; the eight values after "Tornillo M6" are the
    // defaults, read from the stored row and not from the screen.
    EXPECT_EQ(Consulta("SELECT Descripcion, TipoIVA, TipoIVAAlternativo, ControlNumerosSerie, TarifasUdAltVenta, "
                       "EmitirCertificadoCalidad, TraspasoConsignacion, MontajeAutomatico, Homologable FROM ARTICULO "
                       "WHERE Codigo = ?",
                       {"TORNILLO"}),
              "Tornillo M6|1|1|NO|NO|SI|NO|NO|NO");
    // Items are entered one after another.
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    // The save has already opened another new item, which is dropped here so that the test does
    // not end with an insertion pending.
    form->pbCancelar->click();
}

// A price typed the Spanish way is taken on a machine whose locale is
// another: the program's formats are its own.
TEST_F(TfALMAARTITest, APriceTypedWithADecimalCommaIsTakenWhateverTheLocale)
{
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    // A new item's price typed on the prices page: changing page posts the
    // item and the window stays on it, so the price is that item's.
    Tecla(form, Qt::Key_F5);
    Teclear(form->EditCodigo, QStringLiteral("P0"));
    Teclear(form->EditDescripcion, QStringLiteral("Primero"));
    Limpiar();
    form->PageControl1->setCurrentWidget(form->TabPrecios);
    Procesar();
    // After the page change the record is still P0. Accepting with pbConforme would instead have
    // opened a blank item, and the price would have gone to the wrong one.
    EXPECT_EQ(Campo(form->Table1, "Codigo"), QStringLiteral("P0"));
    Teclear(form->EditPrecioCompra, QStringLiteral("1"));
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT PrecioCompra FROM ARTICULO WHERE Codigo = ?", {QStringLiteral("P0")}),
              QStringLiteral("1"));
    form->pbCancelar->click();
    Procesar();
    // A QLocale built without arguments is a copy of the current default, kept to be put back
    // after the cases.
    const QLocale antes;
    // In "1.234,5" the point groups thousands and the comma marks the decimals, the reverse of
    // what QLocale::c() expects; it has to be stored as 1234.5, which Consulta gives back as
    // "1234,5". "5,00" comes back as "5" because the stored value is a number and keeps no
    // trailing zeros.
    const struct {
        QLocale Local;
        const char* Codigo;
        const char* Precio;
        const char* Guardado;
    } casos[] = {
        {QLocale::c(), "P2", "1.234,5", "1234,5"},
        {QLocale::c(), "P1", "5,00", "5"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "P3", "0,75", "0,75"},
        {QLocale::system(), "P4", "12,5", "12,5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Codigo);
        // The window is already open when the default changes. Any QLocale built without arguments
        // from here on takes the new one, so a conversion that leaned on it would misread the
        // comma and fail the case.
        QLocale::setDefault(c.Local);
        Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        Teclear(form->EditCodigo, QLatin1String(c.Codigo));
        Teclear(form->EditDescripcion, QStringLiteral("Precio tecleado"));
        form->PageControl1->setCurrentWidget(form->TabPrecios);
        Procesar();
        Teclear(form->EditPrecioCompra, QLatin1String(c.Precio));
        Limpiar();
        form->pbConforme->click();
        Procesar();
        EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
        EXPECT_EQ(Consulta("SELECT PrecioCompra FROM ARTICULO WHERE Codigo = ?", {QLatin1String(c.Codigo)}),
                  QLatin1String(c.Guardado));
        form->pbCancelar->click();
        Procesar();
    }
    // The default locale belongs to the whole process and would otherwise carry over into the
    // tests that run after this one.
    QLocale::setDefault(antes);
}

TEST_F(TfALMAARTITest, ANewItemWithoutItsCodeIsNeverSavedWhateverTabItIsAcceptedFrom)
{
    Articulo("A");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    // The code left empty; the other tabs filled in.
    form->PageControl1->setCurrentWidget(form->TabPrecios);
    // With a code typed, this page change would store the new item; without one, the record must
    // still be in insertion when it is accepted.
    Procesar();
    Teclear(form->EditPrecioStandard, QStringLiteral("5"));
    form->PageControl1->setCurrentWidget(form->TabComercial);
    Procesar();
    // Anything shown during the page changes is dropped, so the warning expected below must come
    // from pbConforme, and just once.
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(Textos(), QStringList{"¡No es posible crear registros con el código en blanco!"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    // COALESCE makes the count cover a NULL code as well as an empty one.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ARTICULO WHERE COALESCE(Codigo, '') = ''"), "0");
    // A blank code is no code either.
    form->Table1->FieldByName("Codigo")->SetAsString(QStringLiteral("   "));
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(Textos(), QStringList{"¡No es posible crear registros con el código en blanco!"});
    // The one row is the "A" inserted at the start, so neither attempt left anything behind, under
    // a blank code or any other.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ARTICULO"), "1");
    form->pbCancelar->click();
}

TEST_F(TfALMAARTITest, ASaveRunsEveryCheckAndEachFailureWarns)
{
    Parametros("CalcularCodigoEAN = 'SI'");
    // Both accounts exist in CUENTA, so "7000" is not refused for being missing: it has four
    // digits where DigitosCuentas asks for eight, while "70000001" has them all.
    Sql("INSERT INTO PARACONT (IdRegistro, DigitosCuentas) VALUES (1, 8)");
    for (const char* cuenta : {"7000", "70000001"})
        Sql("INSERT INTO CUENTA (Codigo, Titulo) VALUES (?, ?)", {cuenta, "Ventas"});
    // G1 is the only one that exists, so the three-line CodigoGama below must give two warnings,
    // one for G8 and one for G9: the check goes on after the first failure.
    Sql("INSERT INTO GCNTROL (Codigo, Descripcion) VALUES ('G1', 'Recepción')");
    Articulo("A");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    // The first EAN has a wrong last digit, which is mended without a warning: its first twelve
    // digits, weighted 1 and 3 in turn, add up to 89, so the thirteenth must be 1 and not the 2
    // given. The second has only eleven digits and is refused.
    const struct {
        const char* Campo;
        const char* Valor;
        QStringList Avisos;
        const char* Guardado; // the stored value after the save ("" when refused)
    } casos[] = {
        {"CodigoEAN", "4006381333932", {}, "4006381333931"},
        {"CodigoEAN", "40063813339", {"El código EAN introducido no es válido"}, ""},
        {"CuentaVentas", "7000", {"¡No puede asignarse un Grupo como Cuenta de Ventas!"}, ""},
        {"CuentaVentas", "70000001", {}, "70000001"},
        {"CuentaCompras", "6999", {"¡No existe la Cuenta de Compras 6999!"}, ""},
        {"CodigoGama",
         "G1\r\nG8\r\nG9",
         {"¡No existe la Gama de Control G8!", "¡No existe la Gama de Control G9!"},
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Campo) + "=" + c.Valor);
        // Each case starts again from the stored item, whatever the one before did to the record.
        ASSERT_NO_FATAL_FAILURE(En(form, "A"));
        form->Table1->Edit();
        form->Table1->FieldByName(QLatin1String(c.Campo))->SetAsString(QLatin1String(c.Valor));
        Limpiar();
        form->pbConforme->click();
        Procesar();
        EXPECT_EQ(Textos(), c.Avisos);
        if (c.Avisos.isEmpty()) {
            // Accepting a change to an existing item ends in dsBrowse, unlike accepting a new one,
            // which opens the next insertion.
            EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
            EXPECT_EQ(Consulta(QStringLiteral("SELECT ") + QLatin1String(c.Campo)
                               + QStringLiteral(" FROM ARTICULO WHERE Codigo = 'A'")),
                      QLatin1String(c.Guardado));
        } else {
            // The entry stays on screen to be put right.
            EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
            // Drops the refused value; left in the record, it would raise its own warning again in
            // the next case.
            form->pbCancelar->click();
        }
    }
}

TEST_F(TfALMAARTITest, TheStockShowsInRedBelowZeroAndThePanelsInTheItemsUnits)
{
    Articulo("R");
    // There is no earlier movement of R, so these 3 units take its stock below zero.
    Movimiento("R", "SV", 3, 10);
    Articulo("U");
    // The two factors differ on purpose of the check: 24 units give one figure in CAJ and another
    // in PAQ, so panels filled the wrong way round would show.
    Sql("UPDATE ARTICULO SET UnidadMedida = 'UD', UnidadAlternativaCompra = 'CAJ', FactorConversionCompra = 12, "
        "UnidadAlternativaVenta = 'PAQ', FactorConversionVenta = 2 WHERE Codigo = 'U'");
    Movimiento("U", "EC", 24, 1);
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "R"));
    form->PageControl1->setCurrentWidget(form->TabStocks);
    Procesar();
    EXPECT_TRUE(form->EditStockExistencias->text().startsWith(u'-'))
        << form->EditStockExistencias->text().toStdString();
    EXPECT_EQ(form->EditStockExistencias->palette().color(QPalette::Text), GetBetterColor(QColor(Qt::red)));
    // An item without alternative units: only the stock-unit panels.
    EXPECT_EQ(form->PanelStock[TfALMAARTI::Disponible][TfALMAARTI::UdMedida]->text(), Figura(md->Disponible("R")));
    EXPECT_EQ(form->PanelStock[TfALMAARTI::Disponible][TfALMAARTI::UdCompra]->text(), "");
    EXPECT_EQ(form->PanelStock[TfALMAARTI::PteRecibir][TfALMAARTI::UdVenta]->text(), "");

    ASSERT_NO_FATAL_FAILURE(En(form, "U"));
    // The window is already on the stock page, and selecting the current page again emits no
    // change signal, so the handler is called directly to refill the panels for U.
    form->PageControl1Change(form->PageControl1);
    Procesar();
    // The red left by R has to go when the window moves to an item with stock.
    EXPECT_EQ(form->EditStockExistencias->palette().color(QPalette::Text), form->palette().color(QPalette::Text));
    const double disponible = md->Disponible("U");
    // Pins the source of the figures to a plain number first, so the panels are not merely
    // compared with whatever md returns.
    EXPECT_EQ(disponible, 24);
    EXPECT_EQ(form->PanelStock[TfALMAARTI::Disponible][TfALMAARTI::UdMedida]->text(), Figura(24));
    EXPECT_EQ(form->PanelStock[TfALMAARTI::Disponible][TfALMAARTI::UdCompra]->text(),
              Figura(md->ConvertirCantidad(24, "U", "MedidaACompra")));
    EXPECT_EQ(form->PanelStock[TfALMAARTI::Disponible][TfALMAARTI::UdVenta]->text(),
              Figura(md->ConvertirCantidad(24, "U", "MedidaAVenta")));
    EXPECT_NE(form->PanelStock[TfALMAARTI::Disponible][TfALMAARTI::UdCompra]->text(),
              form->PanelStock[TfALMAARTI::Disponible][TfALMAARTI::UdVenta]->text());
    // With an alternative unit, nothing pending shows as a formatted zero; R, which has no such
    // unit, shows an empty text instead.
    EXPECT_EQ(form->PanelStock[TfALMAARTI::PteEnviar][TfALMAARTI::UdCompra]->text(), Figura(0));
}

TEST_F(TfALMAARTITest, ANewTariffTakesTheNextNumberWithoutLimitsOrRecalculation)
{
    Articulo("A");
    // The gap at 3 and 4 tells the rules apart: the next number must be the highest plus one, 6,
    // and not the first free one, 3, nor the count plus one, 4. The prices are ten times the
    // number, which gives the 20 expected in Tarifa2 at the end.
    for (int n : {1, 2, 5})
        Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('A', ?, ?)", {n, n * 10});
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));
    form->PageControl1->setCurrentWidget(form->TabPrecios);
    Procesar();
    form->Tarifa->Append();
    ASSERT_EQ(form->Tarifa->State(), TDataSetState::dsInsert);
    // The defaults are there right after Append, before anything is typed or posted.
    EXPECT_EQ(Campo(form->Tarifa, "NumeroTarifa"), "6");
    EXPECT_EQ(Campo(form->Tarifa, "AplicarIVA"), "NO");
    EXPECT_EQ(Campo(form->Tarifa, "RecalculoTarifaAuto"), "NO");
    EXPECT_EQ(form->Tarifa->FieldByName("RedondeoA")->AsFloat(), 0);
    EXPECT_TRUE(fw::EsFechaVacia(form->Tarifa->FieldByName("DesdeFecha")->AsDateTime()));
    EXPECT_TRUE(fw::EsFechaVacia(form->Tarifa->FieldByName("HastaFecha")->AsDateTime()));
    form->Tarifa->FieldByName("Precio")->SetValue(60);
    form->Tarifa->Post();
    // The date is cast to text so that COALESCE can put "-" in its place: the "-" proves that an
    // empty limit is stored as NULL and not as some zero date.
    EXPECT_EQ(
        Consulta("SELECT NumeroTarifa, AplicarIVA, RecalculoTarifaAuto, COALESCE(CAST(DesdeFecha AS VARCHAR(20)), "
                 "'-') FROM TARIFA WHERE CodigoArticulo = 'A' AND NumeroTarifa = 6"),
        "6|NO|NO|-");
    // The tariffs of the price tab.
    form->Table1->Refresh();
    EXPECT_EQ(form->Table1->FieldByName("Tarifa2")->AsFloat(), 20);
}

TEST_F(TfALMAARTITest, AnEquivalentOrEcoTaxItemMustExist)
{
    Articulo("A");
    Articulo("B", "Tuerca");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));
    form->PageControl1->setCurrentWidget(form->TabPlanificacion);
    Procesar();
    form->EqArticulo->Append();
    EXPECT_EQ(Campo(form->EqArticulo, "OrdenPreferencia"), "1");
    form->EqArticulo->FieldByName("CodigoArticuloEq")->SetAsString("NOHAY");
    Limpiar();
    // The refused Post leaves the row open, so the code can be corrected and the same row posted
    // again without another Append.
    EXPECT_THROW(form->EqArticulo->Post(), fw::dataset::EAbort);
    EXPECT_EQ(Textos(), QStringList{"¡No existe el artículo equivalente!"});
    // Chosen in the search dialog by a double click.
    respuestasBusqueda << QStringList{"B"};
    // The double click runs the search inside the call, so the queued "B" is already in the open
    // row when Post follows.
    form->DBGridEqArticuloDblClick(form->DBGridEqArticulo);
    EXPECT_EQ(tablasBuscadas, QStringList{"ARTICULO"});
    form->EqArticulo->Post();
    EXPECT_EQ(Campo(form->EqArticulo, "DescripcionArticuloEq"), "Tuerca");
    EXPECT_EQ(Consulta("SELECT OrdenPreferencia, CodigoArticuloEq FROM EQVARTIC WHERE CodigoArticulo = 'A'"), "1|B");

    form->PageControl1->setCurrentWidget(form->TabComercial);
    Procesar();
    form->EcoArticulo->Append();
    form->EcoArticulo->FieldByName("CodigoArticuloEco")->SetAsString("NOHAY");
    Limpiar();
    EXPECT_THROW(form->EcoArticulo->Post(), fw::dataset::EAbort);
    EXPECT_EQ(Textos(), QStringList{"¡No existe el artículo ecológico!"});
    // Here too the row refused above is still open; only its code is replaced.
    form->EcoArticulo->FieldByName("CodigoArticuloEco")->SetAsString("B");
    form->EcoArticulo->Post();
    // No tariff 1 of the eco-tax item: an empty price.
    EXPECT_TRUE(form->EcoArticulo->FieldByName("PrecioArticuloEco")->IsNull());
}

TEST_F(TfALMAARTITest, OfThreeDroppedFilesTheFirstIsThePicture)
{
    Articulo("A");
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QList<QUrl> urls;
    // All three are valid images, so "uno.png" can only win by its place in the list, not because
    // the others fail to load.
    for (const char* nombre : {"uno.png", "dos.png", "tres.png"}) {
        QImage i(16, 12, QImage::Format_RGB32);
        i.fill(Qt::green);
        ASSERT_TRUE(i.save(carpeta.filePath(QLatin1String(nombre))));
        urls << QUrl::fromLocalFile(carpeta.filePath(QLatin1String(nombre)));
    }
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));
    QMimeData datos;
    datos.setUrls(urls);
    // QDropEvent keeps only a pointer to the mime data, so datos must outlive the event.
    QDropEvent evento(QPointF(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event is protected but QObject::event is public; the call through the base is
    // virtual and still reaches the panel's own handler.
    static_cast<QObject*>(form->PanelFoto)->event(&evento);
    EXPECT_EQ(Consulta("SELECT ClaveTabla, IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE NombreTabla = 'ARTICULO'"),
              "A|Foto|Imagen|uno.png");
    EXPECT_TRUE(form->Foto->property("TieneFoto").toBool());
    form->BorrarlaImgen1->trigger();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM BLOBTAB WHERE NombreTabla = 'ARTICULO'"), "0");
    // Deleting a picture that is not there changes nothing.
    form->BorrarlaImgen1->trigger();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM BLOBTAB WHERE NombreTabla = 'ARTICULO'"), "0");
}

TEST_F(TfALMAARTITest, CancellingANewItemTakesOnlyTheRowsOfACodeNoItemHas)
{
    Articulo("EXISTE");
    // EXISTE's rows belong to a stored item, while HUERFANO's have no item behind them. Typing
    // either code into a new item and cancelling must not cost the stored item its rows.
    for (const char* codigo : {"EXISTE", "HUERFANO"}) {
        Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES (?, 1, 5)", {codigo});
        Sql("INSERT INTO DESARTIC (CodigoArticulo, Idioma, Descripcion) VALUES (?, 'Inglés', 'Screw')", {codigo});
    }
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    for (const char* codigo : {"EXISTE", "HUERFANO"}) {
        SCOPED_TRACE(codigo);
        Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        Teclear(form->EditCodigo, QLatin1String(codigo));
        // Leaving EditCodigo makes the typed code reach the record; the cancel is then tested with
        // a code already entered, not with text still pending in the box.
        form->EditDescripcion->setFocus();
        ASSERT_NE(form->ActiveControl(), form->EditCodigo);
        form->pbCancelar->click();
        Procesar();
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    }
    EXPECT_EQ(Consulta("SELECT CodigoArticulo FROM TARIFA ORDER BY CodigoArticulo"), "EXISTE");
    EXPECT_EQ(Consulta("SELECT CodigoArticulo FROM DESARTIC ORDER BY CodigoArticulo"), "EXISTE");
}

TEST_F(TfALMAARTITest, AnItemGoesWithItsRowsInOneStepAndNeverWhileItHasMovements)
{
    Articulo("M");
    Movimiento("M", "EC", 5, 2);
    Articulo("D");
    Sql("INSERT INTO ALMACEN (CodigoArticulo, CodigoAlmacen) VALUES ('D', 'A1')");
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('D', 1, 5)");
    Sql("INSERT INTO DESARTIC (CodigoArticulo, Idioma, Descripcion) VALUES ('D', 'Inglés', 'Nut')");
    // GRANTAB ties its rows to the item by table name and key, with no CodigoArticulo, so it is
    // checked apart from the loop over the other tables.
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('ARTICULO', 'D', 'G1')");
    Sql("INSERT INTO EQVARTIC (CodigoArticulo, OrdenPreferencia, CodigoArticuloEq) VALUES ('D', 1, 'M')");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);

    ASSERT_NO_FATAL_FAILURE(En(form, "M"));
    Limpiar();
    // The "SI" is ready should the question be asked. That the refusal is the only text shown
    // proves that the movements are checked before any confirmation, and that a yes cannot get
    // past them.
    Responder({"SI"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Textos(), QStringList{"¡No puede eliminarse el artículo porque tiene movimientos de almacén!"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ARTICULO WHERE Codigo = 'M'"), "1");

    ASSERT_NO_FATAL_FAILURE(En(form, "D"));
    Limpiar();
    // Answering no comes first, to show that the question alone deletes nothing; the same item is
    // then deleted with a yes.
    Responder({"NO"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Textos(), QStringList{"¿Está seguro de querer eliminar el registro y todas sus líneas?"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ARTICULO WHERE Codigo = 'D'"), "1");
    Responder({"SI"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM ARTICULO WHERE Codigo = 'D'"), "0");
    for (const char* tabla : {"ALMACEN", "TARIFA", "DESARTIC"})
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla)
                           + QStringLiteral(" WHERE CodigoArticulo = 'D'")),
                  "0")
            << tabla;
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM GRANTAB WHERE ClaveTabla = 'D'"), "0");
    // The equivalents of a deleted item stay, as they always have.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM EQVARTIC WHERE CodigoArticulo = 'D'"), "1");
}

} // namespace tfALMAARTITest
