// The component trees and the cost simulation as the user drives them,
// through the program's registration and the item master's buttons: the
// limit of decorated trees, the lines that use an article, a paste that
// would close a cycle, the worked costing example, batches of bought work
// and the substitution of an alternative operation.
#include "tests/common/MaestrosFixture.h"
#include "tests/production/ProduccionFixture.h"

#include "data/PuertaPantallas.h"
#include "helpers/Numeros.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TfGENEMENS.h"
#include "production/EstructuraCiclica.h"
#include "production/SelectorCodigo.h"
#include "production/TfPRODOEXP.h"
#include "production/TfPRODOIMP.h"
#include "production/TfPRODVSUP.h"
#include "warehouse/TfALMAARTI.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

namespace {

// The general search as the user answers it: the tables asked for, and the
// rows chosen in turn (none when the list runs out).
class TBusquedaArticulos : public IServiciosBusqueda {
public:
    QStringList Tablas;
    QList<QStringList> Respuestas;
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString&, const QString&) override
    {
        Tablas << NombreTabla;
        if (Respuestas.isEmpty())
            return std::nullopt;
        return Respuestas.takeFirst();
    }
};

class ArbolesSimulacionTest : public ProgramasEnAreaTest<ProduccionTest> {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarArbolesYSimulacion();
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, IntervaloSecuencia, ActividadStandard, "
                           "IncluirDesperdicioEnCoste) VALUES (1, 10, 100, 'NO')"));
        for (const char* a : {"M", "P", "S"})
            Articulo(QLatin1String(a));
        Sql(QStringLiteral("UPDATE ARTICULO SET UnidadMedida = 'Ud'"));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, Abreviatura, TarifaCTS, TarifaCVS) VALUES "
                           "('P1', 'Torno', 'TOR', 20, 25)"));
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria) VALUES (1, 'Ana', 10)"));
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (7, 'Talleres')"));
        Limpiar();
        Responder({});
    }
    void TearDown() override
    {
        PuertaPantallasPrueba().Busqueda.reset();
        fw::ui::TMessageService::Instance().SetResponder({});
        CerrarArea({"TfPRODOEXP", "TfPRODOIMP", "TfPRODVSUP"});
        ProduccionTest::TearDown();
    }
    // The item master's button for the window, pressed on the article.
    template <class T> T* ComoElArticulo(const char* Clase, const QString& Articulo)
    {
        for (const auto& c : TfALMAARTI::ConsultasArticulo())
            if (c.Clase == QLatin1String(Clase)) {
                QWidget* form = nullptr;
                modulo->LlamarPrograma(c.Clase, form, c.NombreForm, QString());
                if (form)
                    TfALMAARTI::PrepararConsulta(form, c, Articulo);
                Procesar();
                return qobject_cast<T*>(form);
            }
        return nullptr;
    }
    // The worked example: P makes from 2 of M (average price 3) by one
    // operation of 0.1 h a unit and 0.5 h of set-up at 20 + 10 an hour.
    void Ejemplo()
    {
        Componente("P", "", 10, "M", "", 2, "Pieza", 10);
        Sql(QStringLiteral("INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, Hora, TipoMovimiento, Cantidad, "
                           "Precio, PrecioMedio) VALUES (1, 'M', ?, ?, 'EC', 5, 3, 3)"),
            {F(2026, 6, 1), QTime(9, 0)});
        Sql(QStringLiteral("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, "
                           "CodigoProceso, CodigoOperario, Descripcion, UnidadTiempo, TiempoEjecucionPrev, "
                           "TiempoPreparacionPrev, Precio, FactorConversionCompra, CantidadLote) VALUES "
                           "('P', '', 10, 'Interna', 'P1', 1, 'Tornear', 'Horas', 0.1, 0.5, 0, 0, 0)"));
    }
};

// A tree of 1,000 nodes shows quantities and texts; one of 1,001 keeps its
// key texts. Past 100 nodes the user is asked once whether to stop.
TEST_F(ArbolesSimulacionTest, MilNodosDecoradosMilUnoNo)
{
    const struct {
        int Componentes;
        const char* Segunda;
    } casos[] = {{999, "C0001        1   "}, {1000, "C0001;;10"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Componentes);
        Sql(QStringLiteral("DELETE FROM COMPONEN"));
        QList<QVariantList> filas;
        for (int i = 1; i <= caso.Componentes; ++i)
            filas << QVariantList{QStringLiteral("S"),
                                  QStringLiteral(""),
                                  i * 10,
                                  QStringLiteral("C%1").arg(i, 4, 10, QChar(u'0')),
                                  QStringLiteral(""),
                                  1.0,
                                  QStringLiteral("Pieza")};
        qsizetype fallida = -1;
        ASSERT_TRUE(fw::db::InsertarFilas(*mdp->Conexion(), QStringLiteral("COMPONEN"),
                                          {"CodigoArticulo", "CodigoRuta", "NumeroSecuencia", "CodigoComponente",
                                           "CodigoRutaComponente", "Cantidad", "Tipo"},
                                          filas, fallida)
                        .Ok());
        Responder({QStringLiteral("NO")});
        auto* f = ComoElArticulo<TfPRODOEXP>("TfPRODOEXP", QStringLiteral("S"));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Outline().ItemsCount(), caso.Componentes + 1);
        EXPECT_EQ(f->Outline().Text(2), QString::fromUtf8(caso.Segunda));
        EXPECT_EQ(f->Construcciones(), 1);
        EXPECT_TRUE(Mostrados().contains("C:El árbol de ésta referencia podría tener un desarrollo infinito. "
                                         "¿Desea abortar la construcción del mismo?"));
        // Every node keeps its keys, decorated or not.
        const QModelIndex segunda = f->ModeloArbol->index(0, 0, f->ModeloArbol->index(0, 0));
        EXPECT_EQ(segunda.data(TfPRODOEXP::kRolArticulo).toString(), "C0001");
        f->Cerrar();
        Procesar();
    }
}

// Pasting the assembly under its own component would make the structure
// contain itself: refused with the structure's message, nothing written,
// and the activation that follows the message does not build again; a
// paste that fits adds the line with the next sequence.
TEST_F(ArbolesSimulacionTest, PegarQueCierraUnCicloRechazado)
{
    Componente("P", "", 10, "S", "", 3, "Conjunto", 0);
    Componente("S", "", 10, "M", "", 2, "Pieza", 0);
    auto* f = ComoElArticulo<TfPRODOEXP>("TfPRODOEXP", QStringLiteral("P"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Outline().Lineas(), QStringList({"1|P        1Ud ", "2|S        3Ud ", "3|M        6Ud "}));
    const int construcciones = f->Construcciones();

    f->SeleccionarNodo(1);
    f->CopiarClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "DatosRuta=||P|");
    f->SeleccionarNodo(3);
    // The message takes the focus as a dialog does; coming back to the
    // window does not build the tree again.
    fw::ui::TMessageService::Instance().SetResponder([f](fw::ui::TfGENEMENS&) {
        f->VentanaDejada();
        return int(QDialog::Accepted);
    });
    f->PegarClick();
    f->Activada();
    EXPECT_EQ(Mostrados(), QStringList({"A:" + produccion::TextoEstructuraCiclica("M", "")}));
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM COMPONEN"), "2");
    EXPECT_EQ(f->Construcciones(), construcciones);
    fw::ui::TMessageService::Instance().SetResponder({});

    // M copied under P: a line of its own after P's highest sequence.
    f->SeleccionarNodo(3);
    f->CopiarClick();
    f->SeleccionarNodo(1);
    f->PegarClick();
    EXPECT_EQ(Filas("SELECT NumeroSecuencia, CodigoComponente, Cantidad, Tipo FROM COMPONEN WHERE CodigoArticulo = 'P' "
                    "ORDER BY NumeroSecuencia"),
              "10|S|3|Conjunto;20|M|2|Pieza");
    EXPECT_EQ(f->Construcciones(), construcciones + 1);
    // Leaving the window for another one: the next activation builds once.
    f->VentanaDejada();
    f->Activada();
    f->Activada();
    Procesar();
    EXPECT_EQ(f->Construcciones(), construcciones + 2);
}

// Every line that uses the article is listed, a route using it twice
// twice; a component route typed narrows them.
TEST_F(ArbolesSimulacionTest, ImplosionListaCadaLinea)
{
    Componente("P", "", 10, "M", "", 2, "Pieza", 0);
    Componente("P", "", 20, "M", "", 1.5, "Pieza", 0);
    Componente("S", "R1", 10, "M", "V2", 4, "Pieza", 0);
    auto* f = ComoElArticulo<TfPRODOIMP>("TfPRODOIMP", QStringLiteral("M"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Arbol del Componentes por Implosión");
    EXPECT_EQ(f->Outline().Lineas(), QStringList({"1|M        1Ud    (Artículo M)", "2|P        2Ud    (Artículo P)",
                                                  "2|P      " + fw::NumeroGeneralRegional(1.5) + "Ud    (Artículo P)",
                                                  "2|S R1       4Ud    (Artículo S)"}));
    f->EditCodigoRuta->setText("V2");
    f->EditCodigoRutaExit();
    EXPECT_EQ(f->Outline().ItemsCount(), 2);
    EXPECT_TRUE(f->Outline().Text(2).startsWith("S R1"));
}

// 2 × 10 at 3 is 60 of material; 0.1 × 10 + 0.5 hours at 20 + 10 is 45;
// 105 in all, 10.5 a unit. Bought work of 120 pieces in batches of 50 is 3
// batches. The alternative put in place of the operation moves the totals;
// "&Aplicar" forgets it.
TEST_F(ArbolesSimulacionTest, CosteDelEjemploLotesYAlternativa)
{
    Ejemplo();
    auto* f = ComoElArticulo<TfPRODVSUP>("TfPRODVSUP", QStringLiteral("P"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->CodigoArticuloAnt, "P");
    EXPECT_EQ(f->Calculos(), 1);
    f->EditCantidad->setText("10");
    f->pbAplicar->click();
    EXPECT_DOUBLE_EQ(f->Totales().CostoMaterial, 60);
    EXPECT_DOUBLE_EQ(f->Totales().CostoEjecucion, 30);
    EXPECT_DOUBLE_EQ(f->Totales().CostoPreparacion, 15);
    EXPECT_DOUBLE_EQ(f->Totales().CostoTotal, 105);
    QString total, unitario;
    FormatearNumero(3, 105, total);
    FormatearNumero(3, 10.5, unitario);
    EXPECT_EQ(f->PanelCostoTotal->text(), total + ' ');
    EXPECT_EQ(f->PanelCostoUnitario->text(), unitario + ' ');
    QStringList filas;
    for (const auto& r : f->Filas())
        filas << r.Nivel + '|' + r.Codigo + '|' + r.Observacion + '|' + QString::number(r.Cantidad) + '|'
                     + QString::number(r.Importe);
    EXPECT_EQ(filas, QStringList({"1|P|Conjunto|10|0", "|     10 / TOR|Ejecucion|1|45", "|||0|0", ".2|M|Pieza|20|60"}));

    // An external operation of 120 pieces in batches of 50 at 4.
    Sql("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, CodigoProceso, Descripcion, "
        "UnidadTiempo, TiempoEjecucionPrev, TiempoPreparacionPrev, Precio, FactorConversionCompra, CantidadLote) "
        "VALUES "
        "('P', '', 20, 'Externa', '7', '', 'Horas', 0, 0, 4, 0, 50)");
    Sql("INSERT INTO OPERALT (CodigoArticulo, CodigoRuta, NumeroOperacion, Linea, TipoOperacion, CodigoProceso, "
        "CodigoOperario, UnidadTiempo, TiempoEjecucionPrev, TiempoPreparacionPrev, Precio, FactorConversionCompra, "
        "CantidadLote) VALUES ('P', '', 10, 1, 'Interna', 'P1', 0, 'Horas', 0.2, 0, 0, 0, 0)");
    f->EditCantidad->setText("120");
    f->pbAplicar->click();
    const auto fila = [f](const QString& Codigo) {
        for (const auto& r : f->Filas())
            if (r.Codigo == Codigo)
                return r;
        return produccion::TFilaSimulacion();
    };
    EXPECT_EQ(fila("    20 / EXT").Cantidad, 3);
    EXPECT_EQ(fila("    20 / EXT").Descripcion, "Talleres") << Mostrados().join('\n').toStdString();
    EXPECT_EQ(fila("    20 / EXT").Observacion, "Exterior");
    EXPECT_DOUBLE_EQ(f->Totales().CostoExterior, 12);
    const double antes = f->Totales().CostoTotal;
    EXPECT_DOUBLE_EQ(antes, 720 + 30 * 12.5 + 12);

    // The alternative (0.2 h a unit at 20) in place of operation 10.
    int fila1 = -1;
    for (int r = 0; r < f->DBGrid1->model()->rowCount(); ++r)
        if (f->DBGrid1->model()->index(r, 1).data().toString().contains("(Alt 1)"))
            fila1 = r;
    ASSERT_GE(fila1, 0);
    f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(fila1, 1));
    f->PopupMenu2Popup();
    ASSERT_TRUE(f->CambiarOpAlternativa->isEnabled());
    f->CambiarOpAlternativa->trigger();
    EXPECT_DOUBLE_EQ(f->Totales().CostoTotal, 720 + 20 * 24 + 12);
    EXPECT_EQ(f->ListaOpAlternativas, QStringList({"P||10|1"}));
    // A price option recomputes and keeps the choice; "&Aplicar" forgets it.
    f->PrecioStandard->click();
    EXPECT_DOUBLE_EQ(f->Totales().CostoTotal, 20 * 24 + 12);
    f->pbAplicar->click();
    EXPECT_TRUE(f->ListaOpAlternativas.isEmpty());
    // Hiding the alternatives hides their rows.
    const int visibles = static_cast<int>(f->FilasVisibles().size());
    f->VerOpAlternativas->click();
    EXPECT_EQ(f->FilasVisibles().size(), visibles - 1);
}

// A structure that contains itself is refused with its message: no rows.
TEST_F(ArbolesSimulacionTest, SimulacionDeEstructuraCiclica)
{
    Componente("P", "", 10, "S", "", 1, "Conjunto", 0);
    Componente("S", "", 10, "P", "", 1, "Conjunto", 0);
    auto* f = ComoElArticulo<TfPRODVSUP>("TfPRODVSUP", QStringLiteral("P"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Filas().isEmpty());
    EXPECT_EQ(Mostrados(), QStringList({"A:" + produccion::TextoEstructuraCiclica("P", "")}));
}

// Each of the item master's buttons opens its window on the article,
// applied, and none answers that it is not available.
TEST_F(ArbolesSimulacionTest, BotonesDelMaestroDeArticulos)
{
    Ejemplo();
    auto* e = ComoElArticulo<TfPRODOEXP>("TfPRODOEXP", QStringLiteral("P"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->EditCodigoArticulo->KeyValue(), "P");
    EXPECT_EQ(e->Outline().ItemsCount(), 2);
    EXPECT_EQ(e->Construcciones(), 1);
    auto* i = ComoElArticulo<TfPRODOIMP>("TfPRODOIMP", QStringLiteral("M"));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->Outline().ItemsCount(), 2);
    auto* s = ComoElArticulo<TfPRODVSUP>("TfPRODVSUP", QStringLiteral("P"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->CodigoArticuloAnt, "P");
    EXPECT_EQ(s->Filas().size(), 4);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
}

// F2 on the article field, or a double click on it, searches the articles:
// the trees are built for the article chosen, the simulation's field takes
// it; from another control F2 searches nothing. Enter moves to the next
// control, except in the explosion tree.
TEST_F(ArbolesSimulacionTest, BusquedaDeArticuloYEnter)
{
    Ejemplo();
    auto* busqueda = new TBusquedaArticulos();
    PuertaPantallasPrueba().Busqueda.reset(busqueda);
    const auto dobleClic = [](QWidget* Control) {
        auto* lista = qobject_cast<QComboBox*>(Control);
        QTest::mouseDClick(lista ? lista->lineEdit() : Control, Qt::LeftButton);
        Procesar();
    };

    auto* e = ComoElArticulo<TfPRODOEXP>("TfPRODOEXP", QStringLiteral("M"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Outline().ItemsCount(), 1);
    const int construcciones = e->Construcciones();
    busqueda->Respuestas = {{"P"}, {"M"}};
    e->SetActiveControl(e->EditCodigoArticulo);
    Tecla(e, Qt::Key_F2);
    EXPECT_EQ(busqueda->Tablas, QStringList({"ARTICULO"}));
    EXPECT_EQ(e->EditCodigoArticulo->KeyValue(), "P");
    EXPECT_EQ(e->Outline().ItemsCount(), 2);
    EXPECT_EQ(e->Construcciones(), construcciones + 1);
    dobleClic(e->EditCodigoArticulo);
    EXPECT_EQ(e->EditCodigoArticulo->KeyValue(), "M");
    EXPECT_EQ(e->Outline().ItemsCount(), 1);
    // A search closed without a choice keeps the article.
    dobleClic(e->EditCodigoArticulo);
    EXPECT_EQ(e->EditCodigoArticulo->KeyValue(), "M");
    EXPECT_EQ(busqueda->Tablas.size(), 3);
    // From the tree F2 searches nothing and Enter stays there; from the
    // article field Enter moves on.
    e->SetActiveControl(e->Outline1);
    ASSERT_EQ(e->ActiveControl(), e->Outline1);
    Tecla(e, Qt::Key_F2);
    EXPECT_EQ(busqueda->Tablas.size(), 3);
    ASSERT_EQ(e->ActiveControl(), e->Outline1);
    Tecla(e, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Procesar();
    EXPECT_EQ(e->ActiveControl(), e->Outline1) << e->ActiveControl()->objectName().toStdString();
    e->SetActiveControl(e->EditCodigoArticulo);
    Tecla(e, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Procesar();
    EXPECT_FALSE(produccion::EsControl(e->ActiveControl(), e->EditCodigoArticulo));

    auto* i = ComoElArticulo<TfPRODOIMP>("TfPRODOIMP", QStringLiteral("P"));
    ASSERT_TRUE(i);
    busqueda->Respuestas = {{"M"}, {"P"}};
    i->SetActiveControl(i->EditCodigoArticulo);
    Tecla(i, Qt::Key_F2);
    EXPECT_EQ(i->EditCodigoArticulo->KeyValue(), "M");
    EXPECT_EQ(i->Outline().ItemsCount(), 2);
    dobleClic(i->EditCodigoArticulo);
    EXPECT_EQ(i->EditCodigoArticulo->KeyValue(), "P");
    EXPECT_EQ(i->Outline().ItemsCount(), 1);

    auto* s = ComoElArticulo<TfPRODVSUP>("TfPRODVSUP", QStringLiteral("M"));
    ASSERT_TRUE(s);
    busqueda->Respuestas = {{"P"}, {"S"}};
    dobleClic(s->EditCodigoArticulo);
    EXPECT_EQ(s->EditCodigoArticulo->text(), "P");
    s->SetActiveControl(s->EditCantidad);
    Tecla(s, Qt::Key_F2);
    EXPECT_EQ(s->EditCodigoArticulo->text(), "P");
    s->SetActiveControl(s->EditCodigoArticulo);
    Tecla(s, Qt::Key_F2);
    EXPECT_EQ(s->EditCodigoArticulo->text(), "S");
    EXPECT_EQ(busqueda->Tablas, QStringList(7, QStringLiteral("ARTICULO")));
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
}

} // namespace
