// The item master's tool bar and the operations that reach beyond the item:
// the query selector (a stand-in query window records what it was given),
// the viewers of customers, suppliers and price agreements, the
// notices, the card printout, duplication, the quick movements and the
// stock views by lot, location, warehouse and lot, and version.
#include "tests/warehouse/PantallasAlmacenFixture.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TZRBDBGrid.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBMemo.h"
#include "tools/TfGENEVDET.h"
#include "data/TZRBQuery.h"
#include "warehouse/TfALMALFAR.h"
#include "warehouse/TfALMASART.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <functional>

namespace tfALMAARTIConsultasTest {

using fw::dataset::TDataSetState;

// A query window of another module as the item master sees it: the
// controls it fills and the apply handler, which records what it found.
class TVentanaConsultaPrueba : public QWidget {
    Q_OBJECT
public:
    // The controls are children of the window, so findChild reaches them by object name and Qt
    // deletes them with it. Those names are the whole contract with the code that fills them: a
    // name changed here must change in the two methods below as well, which use what findChild
    // returns without a null check.
    TVentanaConsultaPrueba()
    {
        for (const char* n : {"EditDesdeArticulo", "EditHastaArticulo", "EditDesdeFecha", "EditHastaFecha"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QLatin1String(n));
        }
        for (const char* n : {"PorFechaEntrega", "Previstos", "Pendientes", "Terminados", "Anulados"}) {
            auto* c = new QCheckBox(this);
            c->setObjectName(QLatin1String(n));
        }
    }
    // Q_INVOKABLE lets a caller that does not know this class run the handler by name through the
    // meta-object. It copies the texts and the ticked boxes at the moment of the call, so a test
    // can tell what was set before the apply from what was set after it.
    Q_INVOKABLE void pbAplicarClick(QObject* Sender)
    {
        ++Aplicaciones;
        SinRemitente = Sender == nullptr;
        QStringList valores;
        for (const char* n : {"EditDesdeArticulo", "EditHastaArticulo", "EditDesdeFecha", "EditHastaFecha"})
            valores << findChild<QLineEdit*>(QLatin1String(n))->text();
        // The four texts keep the order of the list, item from and to, then date from and to, as
        // in "A|A|31/03/2026|31/03/2027"; an empty field still leaves its separator.
        AlAplicar = valores.join(u'|');
        MarcadasAlAplicar = Marcadas();
    }
    // Names come out in the order of the list, not in the order of ticking, so a test can compare
    // the result with a fixed string. It reads the boxes as they are now, while MarcadasAlAplicar
    // holds what it returned during the last apply.
    QString Marcadas() const
    {
        QStringList r;
        for (const char* n : {"PorFechaEntrega", "Previstos", "Pendientes", "Terminados", "Anulados"})
            if (findChild<QCheckBox*>(QLatin1String(n))->isChecked())
                r << QLatin1String(n);
        return r.join(u',');
    }
    int Aplicaciones = 0;
    // Refers to the last apply alone: each call overwrites it, as it does the two texts below,
    // while Aplicaciones keeps adding up.
    bool SinRemitente = false;
    QString AlAplicar;
    QString MarcadasAlAplicar;
};

// Adds to the warehouse fixture a registered query window, a reader for the detail viewer and the
// clean-up of the hooks that the tests install. The tests share one pattern: fill the tables, open
// the item master, place it on an item with En, press a button, let Procesar run the pending work,
// and then look at windows, messages or rows.
class TfALMAARTIConsultasTest : public PantallasAlmacenTest {
protected:
    void SetUp() override
    {
        PantallasAlmacenTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be asked
        // about here before anything more is prepared.
        if (IsSkipped())
            return;
        // The class is registered under "TfPEDIDPED", but the tests look for the open window as
        // "fPEDIDPED". The test window never sets its own object name, so that name has to come
        // from the code that opens it.
        TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPEDIDPED"),
                                               [] { return new TVentanaConsultaPrueba(); });
    }
    void TearDown() override
    {
        // The hooks hold lambdas that capture local variables of the test by reference. They are
        // emptied here, before the windows close, because those locals are already gone and a test
        // cut short by an ASSERT does not reach its own clean-up.
        TfGENEVDET::SetResponder({});
        PuertaPantallasPrueba().OnMantenimientoRegistro = nullptr;
        PuertaPantallasPrueba().OnVisorAgregarDatos = nullptr;
        CerrarArea({"TfPEDIDPED", "TfALMASART", "TfALMACEXI", "TfALMALFAR"});
        PantallasAlmacenTest::TearDown();
    }
    // The open window of that name, if any.
    QWidget* Formulario(const char* Nombre) const
    {
        // A subwindow may hold no widget, hence the check before its name is read. With two
        // windows of the same name the first in the list is returned.
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(Nombre))
                return sub->widget();
        return nullptr;
    }
    // Gives the bare texts of the messages shown, without the leading mark ("A:", "C:") that the
    // entries of Mostrados carry in these tests. Call Limpiar first when the whole list is to be
    // compared, since earlier messages would still be in it.
    static QStringList Textos()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Texto;
        return r;
    }
    // What the detail viewer showed: caption and rows "v1|v2|…".
    QStringList Visor(TfALMAARTI* Form, QToolButton* Boton, QString& Titulo)
    {
        QStringList filas;
        // The responder stands where the user would be: it is handed the viewer, reads its caption
        // and walks its detail query from first to last row. It has to be installed before the
        // click, because the click is what opens the viewer.
        TfGENEVDET::SetResponder([&](TfGENEVDET& Visor) {
            Titulo = Visor.windowTitle();
            fw::dataset::TDataSet* d = Visor.QueryDetalle;
            for (d->First(); !d->Eof(); d->Next()) {
                QStringList v;
                for (fw::dataset::TField* f : d->Fields())
                    v << f->AsString();
                filas << v.join(u'|');
            }
            return 0;
        });
        // Emptied before the click so that a caption from an earlier call cannot pass for this
        // one. An empty list with a caption means the viewer opened without rows; an empty list
        // without a caption means it did not open.
        Titulo.clear();
        Boton->click();
        Procesar();
        // The lambda refers to filas, which ends with this function, so it must not stay installed
        // after the return.
        TfGENEVDET::SetResponder({});
        Q_UNUSED(Form);
        return filas;
    }
};

TEST_F(TfALMAARTIConsultasTest, TheSelectorFillsTheQueryWindowWithTheItemAndAYearToTheEndOfTheMonth)
{
    // With the clock fixed at 15/03/2027 the expected range can be written out: the end of that
    // month, 31/03/2027, and the same day a year earlier, 31/03/2026.
    TMDAlmacen::SetReloj([] { return QDate(2027, 3, 15); });
    Articulo("A");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->cbAccesoConsultas->count(), 14);
    EXPECT_EQ(form->cbAccesoConsultas->currentText(), "Seguimiento de Artículos");
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));

    form->cbAccesoConsultas->setCurrentText(QStringLiteral("Consulta de Detalle de Pedidos de Cliente"));
    // The handler is called by hand after the text is set. The count of 1 below also shows that
    // setting the text does not run the query by itself, since a second run would have raised it
    // to 2.
    form->cbAccesoConsultasChange(form->cbAccesoConsultas);
    Procesar();
    auto* consulta = qobject_cast<TVentanaConsultaPrueba*>(Formulario("fPEDIDPED"));
    ASSERT_TRUE(consulta);
    EXPECT_EQ(consulta->Aplicaciones, 1);
    // The handler must receive a null sender, which tells a call made by the program from a click
    // on the window's own button.
    EXPECT_TRUE(consulta->SinRemitente);
    EXPECT_EQ(consulta->AlAplicar, "A|A|31/03/2026|31/03/2027");
    // The options are chosen after the apply, as the window expects them.
    EXPECT_EQ(consulta->MarcadasAlAplicar, QString());
    EXPECT_EQ(consulta->Marcadas(), "PorFechaEntrega,Previstos,Pendientes,Terminados,Anulados");

    // The button runs the chosen entry again.
    form->pbIrAConsulta->click();
    Procesar();
    // The count goes on from 1 on the same pointer, so the second run uses the window already open
    // instead of creating another.
    EXPECT_EQ(consulta->Aplicaciones, 2);

    // A window this program does not hold says so, and nothing else.
    Limpiar();
    // TfOCLIDOFE is not among the classes registered for the test. The whole list of messages is
    // compared, so a second notice would fail the test too.
    form->pbConsultaDetalleOfertasClick();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El programa TfOCLIDOFE no está disponible!"});

    // The movement history of the item, applied on the same dates.
    form->pbConsultar_Seguimiento->click();
    Procesar();
    auto* seguimiento = qobject_cast<TfALMASART*>(Formulario("fALMASART"));
    ASSERT_TRUE(seguimiento);
    // This is the real window, not the recording one, so its edit fields are read directly; they
    // must carry the same item and the same two dates as the query above.
    EXPECT_EQ(seguimiento->EditCodigoArticulo->text(), "A");
    EXPECT_EQ(seguimiento->EditDesdeFecha->text(), "31/03/2026");
    EXPECT_EQ(seguimiento->EditHastaFecha->text(), "31/03/2027");
}

TEST_F(TfALMAARTIConsultasTest, TheControlCentreStartsTheDashboardOnTheItem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Puts the program's temporary files under the test's own directory, which QTemporaryDir
    // deletes at the end. Restablecer, in the last line, takes the setting back.
    ConfiguracionPrograma().SetDirectorioTemporalBase(dir.filePath("tmp"));
    const QString salida = dir.filePath("argumentos.txt");
    const QString guion = dir.filePath("cuadro.sh");
    {
        QFile f(guion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script stands in for the dashboard and writes its arguments one per line. It writes
        // to a ".part" file and then renames it, so once the final name exists the content is
        // complete and the waiting loop cannot read half a file.
        f.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + salida + ".part'\nmv '" + salida + ".part' '" + salida
                 + "'\n")
                    .toUtf8());
        f.close();
        // Without the owner's execute permission the script could not be started as a program. The
        // file is closed first, since a file still open for writing may be refused for execution.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    TModuloDatos::SetProgramaDashboardKV(guion);
    Articulo("A");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));
    form->cbAccesoConsultas->setCurrentText(QStringLiteral("Centro de Control"));
    form->pbIrAConsultaClick();
    // The dashboard runs as a separate process, so the test polls for its output: 200 turns of 50
    // ms, about ten seconds at most, and it leaves the loop as soon as the file appears. qWait
    // keeps the event loop running meanwhile.
    for (int i = 0; i < 200 && !QFileInfo::exists(salida); ++i)
        QTest::qWait(50);
    // The program path is shared by the whole process, so it is put back before the asserts on the
    // output, which may leave the test early.
    TModuloDatos::SetProgramaDashboardKV(QString());
    QFile f(salida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the dashboard was not started";
    const QStringList argumentos = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The order of the arguments matters: the menu file in "D=", the resolution in "R=", and in
    // "C=" the path of a file that carries the variables.
    ASSERT_GE(argumentos.size(), 3);
    EXPECT_TRUE(argumentos.at(0).startsWith("D=")) << argumentos.at(0).toStdString();
    EXPECT_TRUE(argumentos.at(0).endsWith("KVDashboard/KV_Articulo.mnu")) << argumentos.at(0).toStdString();
    EXPECT_EQ(argumentos.at(1), "R=1024x768");
    ASSERT_TRUE(argumentos.at(2).startsWith("C="));
    // Dropping the two characters of "C=" leaves the path. The item does not travel on the command
    // line but inside that file, as the variable CodigoArticulo.
    QFile p(argumentos.at(2).mid(2));
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(p.readAll()).contains("Var?CodigoArticulo=A"));
    ConfiguracionPrograma().Restablecer();
}

TEST_F(TfALMAARTIConsultasTest, CustomersSuppliersAndPriceAgreementsShowInTheViewerWithTheNetPrice)
{
    Tablas({"PROVARTI", "CLIEARTI", "CLIENTE", "PROVEEDR", "LENTRADA"});
    Articulo("A");
    Sql("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (?, ?)", {7, "Hierros SA"});
    Sql("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (?, ?)", {3, "Talleres Ruiz"});
    // The three discounts differ, with the last at zero, so that the net price below shows how
    // they are combined.
    Sql("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, PrecioCompra, DtoLinea1, DtoLinea2, DtoLinea3) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {7, "A", 100.0, 10.0, 5.0, 0.0});
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));
    QString titulo;
    // Never sold: no customer.
    EXPECT_TRUE(Visor(form, form->pbVer_ClienteHabitual, titulo).isEmpty());
    EXPECT_EQ(titulo, "Clientes del Artículo: A");
    Movimiento("A", "EC", 5, 2);
    // The movement is inserted as a purchase entry and then rewritten in the table as an "SV"
    // movement of account 3. That is what makes customer 3 appear in a viewer that was empty a
    // moment ago.
    Sql("UPDATE MOVIMTO SET CodigoCuenta = 3, TipoMovimiento = 'SV' WHERE CodigoArticulo = 'A'");
    EXPECT_EQ(Visor(form, form->pbVer_ClienteHabitual, titulo), QStringList{"3|Talleres Ruiz"});

    const QStringList especificaciones = Visor(form, form->pbVer_EspecificacionesPorProveedor, titulo);
    EXPECT_EQ(titulo, "Especificaciones por Proveedor del Artículo: A");
    ASSERT_EQ(especificaciones.size(), 1);
    const QStringList valores = especificaciones.first().split(u'|');
    EXPECT_EQ(valores.first(), "7");
    EXPECT_EQ(valores.at(1), "Hierros SA");
    // The discounts apply one after another, not added up: 100 less 10 % is 90, less 5 % is 85.5,
    // and the third, 0, changes nothing. Adding them would give 85. The viewer gives text, so a
    // decimal comma is turned into a point before the conversion.
    EXPECT_NEAR(QString(valores.last()).replace(u',', u'.').toDouble(), 85.5, 1e-9);

    // No usual supplier; with one, the main window has no master to open.
    Limpiar();
    form->pbIrA_EspecificacionesProveedorArticulo->click();
    EXPECT_EQ(Textos(), QStringList{"¡Debe definir previamente un Proveedor Habitual!"});
    Sql("UPDATE ARTICULO SET CodigoProveedor = 7 WHERE Codigo = 'A'");
    // The supplier was written straight to the table, behind the open form, so the form is placed
    // on the item again before the button is pressed.
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));
    Limpiar();
    form->pbIrA_EspecificacionesProveedorArticulo->click();
    EXPECT_EQ(Textos(), QStringList{"¡Imposible ejecutar el Maestro de Especificaciones Proveedor-Artículo!. "
                                    "Inténtelo con la aplicación de Cartera de Compras."});
}

TEST_F(TfALMAARTIConsultasTest, ANoticeIsItsHeaderAndOneEmptyLineWithNoRunOfEmptyLines)
{
    Articulo("A");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));
    ASSERT_TRUE(form->MenuAvisos);
    const QList<QAction*> acciones = form->MenuAvisos->actions();
    ASSERT_EQ(acciones.size(), 13); // twelve and the separator
    EXPECT_TRUE(acciones.at(8)->isSeparator());
    acciones.at(0)->trigger();
    // Choosing a notice puts the record in edit state and changes the field there; the database is
    // not asked for the text until pbConforme has been pressed.
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Campo(form->Table1, "TextoAviso"), "Aviso de Pedido de Cliente:\r\n\r\n");
    acciones.at(1)->trigger();
    // The second header goes right after the empty line that closes the first. One more line break
    // at the join would make a run of empty lines and fail this comparison.
    EXPECT_EQ(Campo(form->Table1, "TextoAviso"), "Aviso de Pedido de Cliente:\r\n\r\nAviso de Albarán:\r\n\r\n");
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(Valor("SELECT TextoAviso FROM ARTICULO WHERE Codigo = 'A'").toString(),
              "Aviso de Pedido de Cliente:\r\n\r\nAviso de Albarán:\r\n\r\n");
    // A header with nothing written under it is no notice: after "Aviso de Albarán:" there are
    // just line breaks, which trimmed give an empty text.
    EXPECT_EQ(TModuloDatos::ExtraerAviso(QStringLiteral("Aviso de Albarán:"),
                                         Valor("SELECT TextoAviso FROM ARTICULO WHERE Codigo = 'A'").toString())
                  .trimmed(),
              QString());
}

TEST_F(TfALMAARTIConsultasTest, TheCardButtonOpensTheCardListingOnTheItemAlone)
{
    Articulo("A");
    // Two items are needed: with the form on B, a listing that took the first item or the whole
    // range would show A in one of the limits.
    Articulo("B");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "B"));
    form->pbImprimir->click();
    Procesar();
    auto* fichas = qobject_cast<TfALMALFAR*>(Formulario("fALMALFAR"));
    ASSERT_TRUE(fichas);
    EXPECT_EQ(fichas->EditDesdeArticulo->text(), "B");
    EXPECT_EQ(fichas->EditHastaArticulo->text(), "B");
    EXPECT_FALSE(fichas->ImpresionDirecta);
    // This member belongs to the class and not to the window, so a code left in it would outlive
    // this opening. It must be empty again once the listing has taken its item.
    EXPECT_TRUE(TfALMALFAR::DesdeArticuloFicha.isEmpty());
}

// The breakdown buttons of "Stocks" open the warehouse's detail windows on
// the item shown, each with its own list.
TEST_F(TfALMAARTIConsultasTest, TheStockBreakdownButtonsOpenTheDetailWindowsOfTheItem)
{
    Articulo("A");
    Articulo("B");
    QStringList titulos;
    // Takes the place of the detail window: it picks the "Titulo=" line out of the parameters,
    // drops those seven characters, and returns the data unchanged, as if nothing had been edited.
    TMDAlmacen::SetMantenimientoLista([&](const QString& Parametros, const QString& Datos) {
        for (const QString& l : Parametros.split(QStringLiteral("\r\n")))
            if (l.startsWith(QLatin1String("Titulo=")))
                titulos << l.mid(7);
        return Datos;
    });
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "B"));
    for (QToolButton* b : {form->pbVer_DesglosePendienteEnviar, form->pbVer_DetallePendienteRecibir,
                           form->pbVer_DetallePendienteFabricar, form->pbVer_DesglosedeReservadoparaFabricacion,
                           form->pbVer2_DesglosePrevistoEnviar})
        QMetaObject::invokeMethod(b, "click");
    Procesar();
    // Removed before the checks because the lambda writes to the local list titulos.
    TMDAlmacen::SetMantenimientoLista({});
    EXPECT_EQ(titulos.size(), 5) << titulos.join(u'|').toStdString();
    // removeDuplicates returns how many entries it took out, so 0 means that the five buttons
    // opened five different lists.
    EXPECT_EQ(titulos.removeDuplicates(), 0);
    for (const QString& t : titulos)
        EXPECT_TRUE(t.endsWith(QLatin1String(": B"))) << t.toStdString();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'|').toStdString();
}

TEST_F(TfALMAARTIConsultasTest, DuplicationCopiesTheItemsTablesAllOrNothingButNotItsTechnicalData)
{
    Tablas({"DESARTIC", "TARIFA", "EQVARTIC", "ECOARTIC", "GRANTAB", "SPECTECD"});
    Articulo("A");
    // Tariffs 1 and 3, with a gap between them, show that the copy keeps the numbers stored
    // instead of counting afresh.
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('A', 1, 10), ('A', 3, 12)");
    // This table and SPECTECD point to their owner by table name and key, not by an item column,
    // so a copy has to rewrite ClaveTabla from A to B. The first is copied and the second is not.
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('ARTICULO', 'A', 'G1')");
    Sql("INSERT INTO SPECTECD (NombreTabla, ClaveTabla, Linea, Descripcion) VALUES ('ARTICULO', 'A', 1, 'Dureza')");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));

    // The proposed code is the item's own: it exists.
    Limpiar();
    Responder({QStringLiteral("A")});
    form->pbDuplicar->click();
    Procesar();
    EXPECT_EQ(Textos().last(), "¡El Artículo A ya existe!");
    // A refused code must also take the form out of its duplicating state, or the next attempts
    // would start with the flag still on.
    EXPECT_FALSE(form->EstaDuplicando);
    // A cancelled prompt copies nothing.
    Responder({QStringLiteral("<cancelar>")});
    form->pbDuplicar->click();
    Procesar();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO").toInt(), 1);

    Responder({QStringLiteral("B")});
    form->pbDuplicar->click();
    Procesar();
    // After a good copy the form stands on the new item, which is why the test goes back to A
    // before duplicating again.
    EXPECT_EQ(Campo(form->Table1, "Codigo"), "B");
    EXPECT_EQ(Valor("SELECT Descripcion FROM ARTICULO WHERE Codigo = 'B'").toString(), "Artículo A");
    EXPECT_EQ(Consulta("SELECT NumeroTarifa, Precio FROM TARIFA WHERE CodigoArticulo = 'B' ORDER BY NumeroTarifa"),
              Consulta("SELECT NumeroTarifa, Precio FROM TARIFA WHERE CodigoArticulo = 'A' ORDER BY NumeroTarifa"));
    EXPECT_EQ(Valor("SELECT GrupoAnalisis FROM GRANTAB WHERE NombreTabla = 'ARTICULO' AND ClaveTabla = 'B'").toString(),
              "G1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM SPECTECD WHERE ClaveTabla = 'B'").toInt(), 0);

    // A tariff of C already stored stops the copy: nothing of C is left.
    Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('C', 1, 99)");
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));
    Limpiar();
    Responder({QStringLiteral("C")});
    form->pbDuplicar->click();
    Procesar();
    EXPECT_TRUE(Textos().last().startsWith("¡No ha sido posible duplicar el artículo!")) << Todos().toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ARTICULO WHERE Codigo = 'C'").toInt(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM GRANTAB WHERE ClaveTabla = 'C'").toInt(), 0);
}

TEST_F(TfALMAARTIConsultasTest, AQuickPurchaseEntryAsksItsFieldsAndRoundsTheAmount)
{
    Tablas({"PROVEEDR"});
    Articulo("A");
    // The price is chosen so that the amount falls on half a cent: 3 x 1.005 = 3.015, which must
    // be stored as 3,02.
    Sql("UPDATE ARTICULO SET PrecioCompra = 1.005, CodigoProveedor = 7 WHERE Codigo = 'A'");
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));
    QString parametros, datos;
    // Plays the user filling in the form: it keeps the field definitions and the starting values
    // it was given, and returns the answers as "name=value" lines, with a decimal comma in the
    // price.
    PuertaPantallasPrueba().OnMantenimientoRegistro = [&](const QString& P, const QString& D) {
        parametros = P;
        datos = D;
        return QStringLiteral("Cantidad=3\r\nPrecio=1,005\r\nCodigoProveedor=7\r\nNumeroDocumento=12\r\n"
                              "LineaDocumento=2\r\nObservaciones=Rápida");
    };
    form->pbGenerar_MovimientoEC->click();
    Procesar();
    EXPECT_EQ(parametros, "Titulo=Cumplimentar Entrada de Compras\r\nDefinicionCampos=Cantidad,ftFloat,0;"
                          "Precio,ftFloat,0;CodigoProveedor,ftInteger,0,,PROVEEDR;NumeroDocumento,ftInteger,0;"
                          "LineaDocumento,ftSmallInt,0;Observaciones,ftString,30");
    // Price and supplier are proposed from the item; the other fields start empty, the quantity
    // among them, so the user has to give it.
    EXPECT_EQ(datos, "Cantidad=\r\nPrecio=1,005\r\nCodigoProveedor=7\r\nNumeroDocumento=\r\nLineaDocumento=\r\n"
                     "Observaciones=");
    // The supplier entered ends up in CodigoCuenta, the amount is worked out from quantity and
    // price, and the movement is marked as automatic.
    EXPECT_EQ(Consulta("SELECT TipoMovimiento, CodigoCuenta, Cantidad, Importe, NumeroDocumento, LineaDocumento, "
                       "Observaciones, Auto FROM MOVIMTO"),
              "EC|7|3|3,02|12|2|Rápida|SI");

    // An inventory with lots asks the lot as wide as the movement's.
    Parametros("ControlNumeroLote = 'SI'");
    // An empty answer means the form was cancelled. The count at the end is still 1, the purchase
    // entry from before, so a cancelled form records nothing.
    PuertaPantallasPrueba().OnMantenimientoRegistro = [&](const QString& P, const QString&) {
        parametros = P;
        return QString(); // not accepted
    };
    form->pbGenerar2_MovimientoI->click();
    Procesar();
    EXPECT_TRUE(parametros.contains("NumeroLote,ftString,20;FechaCaducidad,ftDateTime,0;")) << parametros.toStdString();
    EXPECT_TRUE(parametros.startsWith("Titulo=Cumplimentar Movimiento de Inventario"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO").toInt(), 1);
}

// A user who may only read the item master copies no item, records no quick
// movement, changes no picture and copies or deletes no analysis groups over
// items, though he gives every answer the prompts ask for: each road of the
// window that writes round its table tells him so and writes nothing.
TEST_F(TfALMAARTIConsultasTest, AReadOnlyUserNeitherDuplicatesAnItemNorRecordsAQuickMovement)
{
    Articulo("A");
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // "uno.png" is the picture stored for the item and "dos.png" the one offered in its place, so
    // the name in BLOBTAB tells whether a change got through.
    for (const char* nombre : {"uno.png", "dos.png"}) {
        QImage i(16, 12, QImage::Format_RGB32);
        i.fill(Qt::green);
        ASSERT_TRUE(i.save(carpeta.filePath(QLatin1String(nombre))));
    }
    QImage guardada;
    modulo->SetFotoEnBLOBTAB(QStringLiteral("ARTICULO"), QStringLiteral("A"), &guardada, carpeta.filePath("uno.png"));
    const char* const foto = "SELECT Nombre FROM BLOBTAB WHERE NombreTabla = 'ARTICULO' AND ClaveTabla = 'A'";
    ASSERT_EQ(Consulta(foto), "uno.png");
    ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                  "INSERT INTO USUARIO (Codigo, Nombre, ProgramasSoloLectura) VALUES (?, ?, ?)",
                  QStringLiteral("DatabaseGeneral"), QString(), {"LECTOR", "Lector", "Maestro de Artículos"}),
              QString());
    // The user becomes the current one before the window is opened, so the form works under his
    // rights from the start. The restriction names the program by its title, "Maestro de
    // Artículos".
    TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("LECTOR"));
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));
    // Counts how often the entry form or the image dialog is opened. It must stay at 0: the
    // refusal comes before the user is asked for data, not after.
    int pedidos = 0;
    PuertaPantallasPrueba().OnMantenimientoRegistro = [&](const QString&, const QString&) {
        ++pedidos;
        return QStringLiteral("Cantidad=3\r\nPrecio=2\r\nObservaciones=Rápida");
    };
    TfALMAARTI::DialogoAbrirImagen = [&](QWidget*, const QString&) {
        ++pedidos;
        return carpeta.filePath("dos.png");
    };
    // The two group actions are disabled until multiple selection is on, and triggering a disabled
    // action does nothing. Selection is switched on just when needed, so the second action does
    // not trigger it again.
    const auto EnSeleccionMultiple = [&](QAction* Accion) {
        if (!Accion->isEnabled())
            form->SeleccionMultipleDeGA->trigger();
        ASSERT_TRUE(Accion->isEnabled());
        Accion->trigger();
    };
    // Declared outside the lambda because QDropEvent keeps a pointer to the data without owning
    // it.
    QMimeData soltados;
    soltados.setUrls({QUrl::fromLocalFile(carpeta.filePath("dos.png"))});
    // Each road carries a name so that SCOPED_TRACE can say which one failed; a new way of writing
    // round the table belongs in this list.
    const std::pair<const char*, std::function<void()>> caminos[] = {
        {"pbDuplicar", [&] { form->pbDuplicar->click(); }},
        {"pbGenerar_MovimientoEC", [&] { form->pbGenerar_MovimientoEC->click(); }},
        {"pbGenerar2_MovimientoI", [&] { form->pbGenerar2_MovimientoI->click(); }},
        {"Examinar1", [&] { form->Examinar1->trigger(); }},
        {"BorrarlaImgen1", [&] { form->BorrarlaImgen1->trigger(); }},
        {"soltar",
         [&] {
             QDropEvent evento(QPointF(5, 5), Qt::CopyAction, &soltados, Qt::LeftButton, Qt::NoModifier);
             // QWidget declares event as protected while QObject has it public, so the cast is
             // what allows the drop to be delivered directly. The virtual call still reaches the
             // panel's own handling.
             static_cast<QObject*>(form->PanelFoto)->event(&evento);
         }},
        // Both offered once the groups' multiple selection is on.
        {"CopiarGAsAOtrosRegistros", [&] { EnSeleccionMultiple(form->CopiarGAsAOtrosRegistros); }},
        {"EliminarGAsEnRegistros", [&] { EnSeleccionMultiple(form->EliminarGAsEnRegistros); }},
    };
    for (const auto& [nombre, camino] : caminos) {
        SCOPED_TRACE(nombre);
        // Answer and message list are renewed for each road, so that none depends on what the one
        // before used up or showed.
        Responder({QStringLiteral("B")});
        Limpiar();
        camino();
        Procesar();
        EXPECT_EQ(Textos(), QStringList{"¡Ud. no tiene autorización para realizar modificaciones!"});
    }
    TfALMAARTI::DialogoAbrirImagen = nullptr;
    EXPECT_EQ(pedidos, 0);
    EXPECT_EQ(Consulta("SELECT Codigo FROM ARTICULO"), "A");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO").toInt(), 0);
    // The same query as at the start: the stored picture was neither replaced by the dialog or the
    // drop nor deleted by the menu.
    EXPECT_EQ(Consulta(foto), "uno.png");
}

// A document's line that names an item that does not exist offers to create
// it there and then: only a user with the whole right on the item master
// gets the item's form and the item; one who may only read the master, or
// may not open it, is told so and no item is made, though he says "SI".
TEST_F(TfALMAARTIConsultasTest, OnlyAUserWithTheItemMasterCreatesAnItemFromADocumentsLine)
{
    // One row per level of right: no restriction, read only, and no access. The user code also
    // serves as the name and as part of the item code, so the three cases cannot collide in the
    // tables.
    const struct {
        const char* Usuario;
        const char* SoloLectura;
        const char* NoAccesibles;
        bool Creado;
    } casos[] = {
        {"ALTA", "", "", true},
        {"LECTOR", "Maestro de Artículos", "", false},
        {"AJENO", "", "Maestro de Artículos", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Usuario);
        ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                      "INSERT INTO USUARIO (Codigo, Nombre, ProgramasSoloLectura, ProgramasNoAccesibles) "
                      "VALUES (?, ?, ?, ?)",
                      QStringLiteral("DatabaseGeneral"), QString(),
                      {c.Usuario, c.Usuario, QString::fromUtf8(c.SoloLectura), QString::fromUtf8(c.NoAccesibles)}),
                  QString());
        TModuloDatos::SetCodigoUsuarioActual(QLatin1String(c.Usuario));
        int formularios = 0;
        // Acts as the item's form: it counts the opening, writes a description of its own in the
        // row of that field and returns true to accept. The description later found in the table
        // proves that the form's data reached the item.
        PuertaPantallasPrueba().OnVisorAgregarDatos = [&](const QString&, const QStringList&,
                                                          QList<TFilaVisorCampos>& Filas) {
            ++formularios;
            for (TFilaVisorCampos& f : Filas)
                if (f.Campo == QLatin1String("Descripcion"))
                    f.Valor = QStringLiteral("Nuevo de ") + QLatin1String(c.Usuario);
            return true;
        };
        const QString codigo = QStringLiteral("N-") + QLatin1String(c.Usuario);
        Responder({"SI"});
        Limpiar();
        EXPECT_EQ(md->AltaArticulo(codigo), c.Creado);
        EXPECT_TRUE(Mostrados().contains("C:No existe el Artículo. ¿Desea crearlo ahora?")) << Lista(Mostrados());
        // Both sides are booleans, so the refusal has to appear when the item is not created and
        // must not appear when it is.
        EXPECT_EQ(Mostrados().contains("A:¡Ud. no tiene autorización para dar de alta artículos!"), !c.Creado)
            << Lista(Mostrados());
        EXPECT_EQ(formularios, c.Creado ? 1 : 0);
        // For a refused user there is no row, and the empty result is what is expected; for ALTA
        // it is "Nuevo de ALTA".
        EXPECT_EQ(Consulta("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?", {codigo}),
                  c.Creado ? QStringLiteral("Nuevo de ") + QLatin1String(c.Usuario) : QString());
    }
}

TEST_F(TfALMAARTIConsultasTest, TheStockViewsShowLotsLocationsWarehousesAndVersions)
{
    Parametros("ControlAlmacenes = 'SI', ControlNumeroLote = 'SI', ControlVersion = 'SI', ControlUbicaciones = 'SI'");
    for (const char* a : {"A1", "A2"})
        Sql("INSERT INTO NALMACEN (Codigo, Nombre) VALUES (?, ?)", {a, QStringLiteral("Almacén ") + a});
    Articulo("A");
    Sql("UPDATE ARTICULO SET OtrasVersiones = 'V1' WHERE Codigo = 'A'");
    Sql("INSERT INTO ALMACEN (CodigoArticulo, CodigoAlmacen) VALUES ('A', 'A1'), ('A', 'A2')");
    // Writes a movement of item A in warehouse A1, version V1, through the module's own insertion.
    // With a price of 1 the amount equals the quantity. The ASSERT inside leaves just the lambda,
    // which is why the calls are wrapped in ASSERT_NO_FATAL_FAILURE.
    auto movimiento = [&](const char* Tipo, double Cantidad, const char* Lote, const char* Ubicacion, int Dia) {
        TDatosMovimiento d;
        d.CodigoArticulo = QStringLiteral("A");
        d.TipoMovimiento = QLatin1String(Tipo);
        d.Cantidad = Cantidad;
        d.Precio = 1;
        d.Importe = Cantidad;
        d.Fecha = QDate(2026, 6, Dia);
        d.Hora = QTime(10, 0);
        d.CodigoAlmacen = QStringLiteral("A1");
        d.NumeroLote = QLatin1String(Lote);
        d.Ubicacion = QLatin1String(Ubicacion);
        d.Version = QStringLiteral("V1");
        int numero = 0;
        QString error;
        ASSERT_TRUE(md->InsertarMovimiento(d, QStringLiteral("Silencioso"), numero, error)) << error.toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(movimiento("EC", 5, "L1", "U1", 1));
    ASSERT_NO_FATAL_FAILURE(movimiento("EC", 2, "L2", "U2", 2));
    // Takes 4 out of a lot that had 2, so L2 is left at -2 in U2 while L1 keeps 5 in U1. The total
    // is 3, and all the views below are checked against these figures.
    ASSERT_NO_FATAL_FAILURE(movimiento("SV", 4, "L2", "U2", 3));
    auto* form = AbrirArticulos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "A"));

    // Lots with stock; with negative ones asked, L2 at -2 too.
    form->PageControl1->setCurrentWidget(form->TabLotes);
    Procesar();
    // Walks the query again at each call, so the same lambda serves before and after the option is
    // changed. It leaves the cursor at the end.
    auto lotes = [&] {
        QStringList r;
        for (form->MovLoteQuery->First(); !form->MovLoteQuery->Eof(); form->MovLoteQuery->Next())
            r << Campo(form->MovLoteQuery, "NumeroLote") + u'|' + Campo(form->MovLoteQuery, "StockLote") + u'|'
                     + Campo(form->MovLoteQuery, "UbicacionLote");
        return r;
    };
    EXPECT_EQ(lotes(), QStringList{"L1|5|U1"});
    form->VerLotesconStockNegativo->trigger();
    Procesar();
    EXPECT_EQ(lotes(), (QStringList{"L1|5|U1", "L2|-2|U2"}));

    // The location of L1 moves with its entry movement.
    form->MovLoteQuery->First();
    Responder({QStringLiteral("U9")});
    form->IntroducirlaUbicacin1->trigger();
    Procesar();
    EXPECT_EQ(Valor("SELECT Ubicacion FROM MOVIMTO WHERE NumeroLote = 'L1'").toString(), "U9");

    form->PageControl1->setCurrentWidget(form->TabUbicaciones);
    Procesar();
    QStringList ubicaciones;
    for (form->MemUbicacion->First(); !form->MemUbicacion->Eof(); form->MemUbicacion->Next())
        ubicaciones << Campo(form->MemUbicacion, "CodigoAlmacen") + u'|' + Campo(form->MemUbicacion, "Ubicacion")
                           + u'|' + Campo(form->MemUbicacion, "Existencias");
    // U1 no longer appears because its 5 units follow the movement to U9. This view lists the
    // negative location without being asked to.
    EXPECT_EQ(ubicaciones, (QStringList{"A1|U2|-2", "A1|U9|5"}));

    form->PageControl1->setCurrentWidget(form->TabAlmacenLote);
    Procesar();
    QStringList matriz;
    // The columns depend on the lots, so the fields are read as they come: warehouse, name, total,
    // and one for each lot. For A1 that is 3 in all, 5 of L1 and -2 of L2.
    for (form->qAlmacenLote->First(); !form->qAlmacenLote->Eof(); form->qAlmacenLote->Next()) {
        QStringList v;
        for (fw::dataset::TField* f : form->qAlmacenLote->Fields())
            v << f->AsString();
        matriz << v.join(u'|');
    }
    // A2 holds nothing and is listed all the same.
    EXPECT_EQ(matriz, (QStringList{"A1|Almacén A1|3|5|-2", "A2|Almacén A2|0|0|0"}));
    // Three fixed columns and two lots: the grid has to follow the query's columns.
    EXPECT_EQ(form->DBGAlmacenLote->Columns().size(), 5);

    form->PageControl1->setCurrentWidget(form->TabVersiones);
    Procesar();
    // Row 0 is the heading and row 1 the single version. Its stock is 5 + 2 - 4 = 3; just the
    // start of the cell is compared, which leaves the number's format open.
    ASSERT_EQ(form->StringGridVersiones->rowCount(), 2);
    EXPECT_EQ(form->StringGridVersiones->item(0, 0)->text(), "Versión");
    EXPECT_EQ(form->StringGridVersiones->item(1, 0)->text(), "V1");
    EXPECT_TRUE(form->StringGridVersiones->item(1, 1)->text().startsWith("3"));
}

} // namespace tfALMAARTIConsultasTest

#include "TfALMAARTI_Consultas_test.moc"
