// The standard masters as the user drives them: opened from the launcher
// into the MDI area, rows added with the add key (the operators' with the
// next code proposed), typed and saved from the control panel, added again
// with duplication, deleted after the question, cancelled with Esc; the
// navigation messages, the key range and duplicate warnings, the key
// columns of the grid, a read-only user, the analysis groups by category,
// and a close that never loses an entry.
#include "tests/common/MaestrosFixture.h"

#include "common/masters/TfCCOMOPER.h"
#include "common/services/Aspecto.h"
#include "common/masters/TfGENEGANA.h"
#include "common/masters/TfGENEMTEX.h"
#include "common/masters/TfMaestroEstandar.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

using fw::dataset::TDataSetState;

// The memo viewer of the search services: answers a fixed text and notes
// the caption and field it was opened on.
class TVisorMemoMaestros : public IServiciosBusqueda {
public:
    explicit TVisorMemoMaestros(QString& Visto) : visto_(Visto) { }
    std::optional<QString> VisualizarAsignarCampoTexto(fw::dataset::TDataSet*, const QString& Titulo,
                                                       const QString& Campo) override
    {
        visto_ = Titulo + u'|' + Campo;
        return QStringLiteral("Texto ampliado");
    }

private:
    QString& visto_;
};

// A master of the grid variant and one of the record variant on SERIE,
// whose key is an integer (the texts, operators and analysis groups have
// no such key).
class TMaestroSerieRejilla : public TfMaestroEstandar {
public:
    TMaestroSerieRejilla()
        : TfMaestroEstandar(TVarianteMaestro::Rejilla, QStringLiteral("fPRUESERR"), QStringLiteral("Series"),
                            QStringLiteral("SERIE"))
    {
        SeleccionarColumnaCero = true;
        SetCampoClave(QStringLiteral("Codigo"));
        FormCreate();
    }
};

class MaestrosTest : public MaestrosComunesTest {
protected:
    // A master made here, shown in the MDI area.
    template <class T> T* Mostrar()
    {
        auto* form = new T();
        area->addSubWindow(form)->show();
        QCoreApplication::processEvents();
        return form;
    }
    // Text typed key by key into the control that has the focus.
    static void Teclear(fw::ui::TForm* Form, const QString& Texto)
    {
        QTest::keyClicks(Form->ActiveControl(), Texto);
        QCoreApplication::processEvents();
    }
    // The grid's cell chosen as the user clicks it.
    static void Celda(TfMaestroEstandar* Form, int Columna)
    {
        QAbstractItemModel* modelo = Form->DBGrid1->model();
        const int fila = qMax(0, Form->DBGrid1->FilaActual());
        Form->DBGrid1->setCurrentIndex(modelo->index(fila, Columna));
        Form->SetActiveControl(Form->DBGrid1);
        QCoreApplication::processEvents();
    }
    // The rows written by the test read by the form (the table was opened
    // empty).
    static void Releer(TfMaestroEstandar* Form)
    {
        Form->Table1->Close();
        Form->Table1->Open();
    }
};

TEST_F(MaestrosTest, TheMenuOpensEachMasterAsAnMdiChildWithItsTableCaptionAndVariant)
{
    const struct {
        const char* Clase;
        const char* Nombre;
        const char* Titulo;
        const char* Tabla;
        bool Rejilla;
    } casos[] = {
        {"TfGENEMTEX", "fGENEMTEX", "Maestro de Textos", "TEXTO", false},
        {"TfCCOMOPER", "fCCOMOPER", "Maestro de Operarios", "OPERARIO", true},
        {"TfGENEGANA", "fGENEGANA", "Maestro de Grupos de Análisis", "GRANALIS", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Clase);
        auto* form = Abrir<TfMaestroEstandar>(c.Clase, c.Nombre);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), QLatin1String(c.Nombre));
        EXPECT_EQ(form->Caption(), QString::fromUtf8(c.Titulo));
        EXPECT_TRUE(form->EsHijoMDI());
        EXPECT_TRUE(form->Table1->Active());
        EXPECT_EQ(form->Table1->TableName(), QLatin1String(c.Tabla));
        EXPECT_EQ(form->IndiceBusqueda, 0);
        EXPECT_EQ(form->DBGrid1 != nullptr, c.Rejilla);
        EXPECT_TRUE(Existe(QStringLiteral("EMPRESA1"), QLatin1String(c.Tabla)));
        EXPECT_EQ(form->ActiveControl(), form->pbSalir);
        // Opening it again brings the same window to the front.
        EXPECT_EQ(Abrir<TfMaestroEstandar>(c.Clase, c.Nombre), form);
    }
    EXPECT_EQ(area->subWindowList().size(), 3);
}

TEST_F(MaestrosTest, NavigatorAndFichaMenuCarryTheirNamesHintsShortcutsAndHandlers)
{
    auto* form = Abrir<TfGENEMTEX>("TfGENEMTEX", "fGENEMTEX");
    ASSERT_TRUE(form);
    const struct {
        const char* Boton;
        const char* Pista;
    } botones[] = {
        {"pbConforme", "Aceptar y grabar los datos actuales"},
        {"pbCancelar", "Cancelar la edicion sin grabar"},
        {"pbPrimero", "Ir al primer registro"},
        {"pbAnterior", "Ir al registro anterior"},
        {"pbSiguiente", "Ir al registro siguiente"},
        {"pbUltimo", "Ir al ultimo registro"},
        {"pbRefrescar", "Refrescar todas las tablas"},
        {"pbEliminar", "Eliminar el registro actual"},
        {"pbAgregar", "Agregar registros"},
        {"pbSalir", "Salir"},
    };
    auto* navegador = form->Componente<QWidget>(QStringLiteral("PanelNavegador"));
    ASSERT_TRUE(navegador);
    EXPECT_EQ(navegador->parentWidget(), form->Componente<QWidget>(QStringLiteral("PanelControl")));
    for (const auto& b : botones) {
        auto* boton = form->Componente<QToolButton>(QLatin1String(b.Boton));
        ASSERT_TRUE(boton) << b.Boton;
        EXPECT_EQ(boton->parentWidget(), navegador);
        EXPECT_EQ(boton->toolTip(), QString::fromUtf8(b.Pista));
    }

    QMenu* ficha = form->Componente<QMenu>(QStringLiteral("Ficha1"));
    ASSERT_TRUE(ficha);
    EXPECT_EQ(ficha->title(), QStringLiteral("&Ficha"));
    EXPECT_EQ(ficha->menuAction()->property("GroupIndex").toInt(), 3);
    // The designed items, after those the common set-up puts in front.
    QStringList items;
    for (QAction* a : ficha->actions())
        items << (a->isSeparator()
                      ? QStringLiteral("-")
                      : a->objectName() + u'|' + a->text() + u'|' + a->shortcut().toString() + u'|' + a->statusTip());
    while (!items.isEmpty() && !items.first().startsWith(QLatin1String("IralPaneldeControl1")))
        items.removeFirst();
    EXPECT_EQ(items, (QStringList{
                         "IralPaneldeControl1|&Ir al Panel de Control|F3|",
                         "-",
                         "Agregar|&Agregar|F5|Agregar mas registros",
                         "Eliminar1|&Eliminar|F6|Eliminar el registro actual",
                         "EliminacionMultiple1|Eliminación &Múltiple...||Eliminacion de registros seleccionable",
                         "-",
                         "Buscar|&Buscar Registro...|F11|",
                         "FiltrarRegistros1|&Filtrar Registros...|F12|",
                         "CopiarRegistrosaOtrasEmpresas1|Copiar &Registros a Otras Empresas...||",
                         "-",
                         "CancelarEdicion1|&Cancelar Edición|Esc|",
                         "ListadoProgramable1|Listado &Programable...||",
                         "-",
                         "DocumentacionElectronica1|&Documentación Electrónica...||",
                         "-",
                         "Cerrar1|C&errar||Abandonar esta pantalla",
                     }));
    // The handlers the common services call by name are published.
    for (const char* h : {"AgregarClick", "Eliminar1Click", "Buscar1Click", "FiltrarRegistros1Click", "pbCancelarClick",
                          "DocumentacionElectronica1Click", "BuscarDatosDBEdit", "GrabarDatos", "pbConformeClick",
                          "EliminacionMultiple1Click", "ValidacionWinControl"})
        EXPECT_TRUE(fw::ui::ExisteMetodo(form, QLatin1String(h))) << h;

    // Browsing: nothing to save or cancel; while editing, nothing else.
    EXPECT_FALSE(form->pbConforme->isEnabled());
    EXPECT_TRUE(form->pbAgregar->isEnabled());
    EXPECT_TRUE(form->Cerrar1->isEnabled());
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(form->pbConforme->isEnabled());
    EXPECT_TRUE(form->pbCancelar->isEnabled());
    EXPECT_TRUE(form->CancelarEdicion1->isEnabled());
    EXPECT_FALSE(form->pbAgregar->isEnabled());
    EXPECT_FALSE(form->pbEliminar->isEnabled());
    EXPECT_FALSE(form->Cerrar1->isEnabled());
    EXPECT_FALSE(form->Buscar->isEnabled());
    // The texts master lets the tables be read again while editing.
    EXPECT_TRUE(form->pbRefrescar->isEnabled());
}

TEST_F(MaestrosTest, TextsAreTypedSavedRowAfterRowDuplicatedWarnedAndCancelled)
{
    auto* form = Abrir<TfGENEMTEX>("TfGENEMTEX", "fGENEMTEX");
    ASSERT_TRUE(form);
    // Browsing, the key of a text is never typed over.
    EXPECT_TRUE(form->EditCodigo->isReadOnly());

    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->ActiveControl(), form->EditCodigo);
    EXPECT_FALSE(form->EditCodigo->isReadOnly());
    Teclear(form, QStringLiteral("SALUDO"));
    Tecla(form, Qt::Key_Tab);
    EXPECT_TRUE(form->ActiveControl() == form->EditTipo || form->EditTipo->isAncestorOf(form->ActiveControl()));
    form->EditDescripcion->setFocus();
    Teclear(form, QStringLiteral("Saludo inicial"));
    form->MemoTexto->setFocus();
    Teclear(form, QStringLiteral("Estimado cliente:"));
    Tecla(form, Qt::Key_F3);
    EXPECT_EQ(form->ActiveControl(), form->PanelControl);
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Consulta("SELECT Descripcion FROM TEXTO WHERE Codigo = ?", {"SALUDO"}), "Saludo inicial");
    EXPECT_EQ(Consulta("SELECT Texto FROM TEXTO WHERE Codigo = ?", {"SALUDO"}), "Estimado cliente:");
    // Entry goes on: a new text is ready, its key to be typed.
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(form->EditCodigo->text().isEmpty());

    // A key that exists is warned of on leaving it, and refused by the table
    // on saving; the entry stays for correction.
    form->EditCodigo->setFocus();
    Teclear(form, QStringLiteral("saludo"));
    Tecla(form, Qt::Key_Tab);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ Ya existe el registro !"});
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ActiveControl(), form->EditCodigo);
    Limpiar();
    form->pbConforme->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Ya existe el registro!"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->EditCodigo->text(), "saludo");

    // Esc drops the new row. Leaving an empty key in a new row asks for
    // the key and keeps the row, with the focus back on the key.
    Limpiar();
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->ActiveControl(), form->EditCodigo);
    Tecla(form, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No es posible crear registros con el código en blanco!"});
    EXPECT_EQ(form->ActiveControl(), form->EditCodigo);
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    Limpiar();

    // Add with duplication (Ctrl+F5) starts from the row current at add.
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(form->Agregar->text(), TfMaestroEstandar::TituloAgregarConDuplicacion());
    EXPECT_TRUE(form->Agregar->isChecked());
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->PosicionRegistroDuplicacion, "SALUDO;");
    EXPECT_EQ(Campo(form, "Descripcion"), "Saludo inicial");
    EXPECT_EQ(form->EditDescripcion->text(), "Saludo inicial");
    EXPECT_TRUE(form->EditCodigo->text().isEmpty());
    Teclear(form, QStringLiteral("DESPEDIDA"));
    form->pbConforme->click();
    EXPECT_EQ(Consulta("SELECT Texto FROM TEXTO WHERE Codigo = ?", {"DESPEDIDA"}), "Estimado cliente:");
    Tecla(form, Qt::Key_Escape);
    // A click on the item does not switch the mode; Ctrl+F5 again does.
    form->Agregar->trigger();
    EXPECT_TRUE(form->Agregar->isChecked());
    Tecla(form, Qt::Key_Escape);
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(form->Agregar->text(), "&Agregar");

    // A change of an existing text, cancelled with Esc, leaves it as it was.
    form->Table1->First();
    form->EditDescripcion->setFocus();
    Teclear(form, QStringLiteral(" bis"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(form->EditCodigo->isReadOnly());
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT Descripcion FROM TEXTO WHERE Codigo = ?", {"DESPEDIDA"}), "Saludo inicial");
    EXPECT_FALSE(form->EditDescripcion->text().endsWith(" bis"));
}

TEST_F(MaestrosTest, NavigationPastEitherEndOnlyInforms)
{
    auto* form = Abrir<TfGENEMTEX>("TfGENEMTEX", "fGENEMTEX");
    ASSERT_TRUE(form);
    Sql("INSERT INTO TEXTO (Codigo, Descripcion) VALUES (?, ?)", {"A", "Primero"});
    Sql("INSERT INTO TEXTO (Codigo, Descripcion) VALUES (?, ?)", {"B", "Último"});
    form->pbRefrescar->click();
    form->pbPrimero->click();
    form->pbAnterior->click();
    EXPECT_EQ(Mostrados(), QStringList{"I:Está Vd. en el primer registro"});
    EXPECT_EQ(Campo(form, "Codigo"), "A");
    Limpiar();
    form->pbSiguiente->click();
    EXPECT_EQ(Campo(form, "Codigo"), "B");
    EXPECT_TRUE(Mostrados().isEmpty());
    form->pbSiguiente->click();
    EXPECT_EQ(Mostrados(), QStringList{"I:Está Vd. en el último registro"});
    EXPECT_EQ(Campo(form, "Codigo"), "B");
    form->pbPrimero->click();
    form->pbUltimo->click();
    EXPECT_EQ(Campo(form, "Codigo"), "B");
}

TEST_F(MaestrosTest, DeleteAsksFirstAndDoesNothingOnAnEmptyTableOrWhileEditing)
{
    auto* form = Abrir<TfGENEMTEX>("TfGENEMTEX", "fGENEMTEX");
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F6);
    EXPECT_TRUE(Mostrados().isEmpty());

    Sql("INSERT INTO TEXTO (Codigo, Descripcion) VALUES (?, ?)", {"A", "Uno"});
    Sql("INSERT INTO TEXTO (Codigo, Descripcion) VALUES (?, ?)", {"B", "Dos"});
    Releer(form);
    form->Table1->Last();
    for (const QString& respuesta : {QStringLiteral("NO"), QStringLiteral("<cancelar>")}) {
        Limpiar();
        Responder({respuesta});
        Tecla(form, Qt::Key_F6);
        EXPECT_EQ(Mostrados(), QStringList{"C:¿ Está seguro de querer eliminar el registro ?"});
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM TEXTO"), "2");
    }
    // While a row is edited F6 asks nothing.
    Limpiar();
    form->EditDescripcion->setFocus();
    Teclear(form, QStringLiteral("x"));
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    Tecla(form, Qt::Key_F6);
    EXPECT_TRUE(Mostrados().isEmpty());
    Tecla(form, Qt::Key_Escape);

    Responder({"SI"});
    form->pbEliminar->click();
    EXPECT_EQ(Consulta("SELECT Codigo FROM TEXTO"), "A");
    EXPECT_EQ(Campo(form, "Codigo"), "A");
}

TEST_F(MaestrosTest, ClosingNeverLosesTheEntry)
{
    auto* form = Abrir<TfGENEMTEX>("TfGENEMTEX", "fGENEMTEX");
    ASSERT_TRUE(form);
    Sql("INSERT INTO TEXTO (Codigo, Descripcion) VALUES (?, ?)", {"A", "Uno"});
    Releer(form);

    // A text whose save fails keeps the form open with the entry.
    Tecla(form, Qt::Key_F5);
    Teclear(form, QStringLiteral("A"));
    form->EditDescripcion->setFocus();
    Teclear(form, QStringLiteral("Otro"));
    Limpiar();
    Responder({"NO"});
    QPointer<TfGENEMTEX> vivo(form);
    EXPECT_FALSE(form->Cerrar());
    QCoreApplication::processEvents();
    ASSERT_TRUE(vivo);
    EXPECT_TRUE(Mostrados().contains("A:¡Ya existe el registro!")) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->EditDescripcion->text(), "Otro");

    // Answering that the pending row is to be cancelled closes the form.
    Responder({"SI"});
    EXPECT_TRUE(form->Cerrar());
    Procesar();
    EXPECT_FALSE(vivo);
    EXPECT_EQ(Consulta("SELECT Descripcion FROM TEXTO"), "Uno");

    // A new row left untouched is no entry: the form closes without asking.
    auto* operarios = Abrir<TfCCOMOPER>("TfCCOMOPER", "fCCOMOPER");
    ASSERT_TRUE(operarios);
    Tecla(operarios, Qt::Key_F5);
    ASSERT_EQ(operarios->Table1->State(), TDataSetState::dsInsert);
    Limpiar();
    EXPECT_TRUE(operarios->Cerrar());
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OPERARIO"), "0");
}

TEST_F(MaestrosTest, OperatorsAddProposesTheNextCodeAndEntryGoesOnRowAfterRow)
{
    auto* form = Abrir<TfCCOMOPER>("TfCCOMOPER", "fCCOMOPER");
    ASSERT_TRUE(form);
    const QList<fw::ui::TColumn> columnas = form->DBGrid1->Columns();
    ASSERT_EQ(columnas.size(), 3);
    EXPECT_EQ(columnas.at(0).Title, "Código");
    EXPECT_EQ(columnas.at(2).Title, "Código Usuario");

    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form, "Codigo"), "1");
    EXPECT_EQ(form->ActiveControl(), form->DBGrid1);
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), 0);
    Celda(form, 1);
    form->Table1->FieldByName("Nombre")->SetAsString("Ana");
    Celda(form, 2);
    form->Table1->FieldByName("CodigoUsuario")->SetAsString("ANA");
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Consulta("SELECT Nombre FROM OPERARIO WHERE Codigo = ?", {1}), "Ana");
    // A fresh row follows, with the next code and column 0 chosen.
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form, "Codigo"), "2");
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), 0);
    Celda(form, 1);
    form->Table1->FieldByName("Nombre")->SetAsString("Benito");
    form->GrabarDatos();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT Nombre FROM OPERARIO WHERE Codigo = ?", {2}), "Benito");
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form, "Codigo"), "3");

    // Add with duplication copies all but the key of the row current at add.
    Tecla(form, Qt::Key_Escape);
    form->Table1->First();
    Tecla(form, Qt::Key_F5, Qt::ControlModifier);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form, "Codigo"), "3");
    EXPECT_EQ(Campo(form, "Nombre"), "Ana");
    EXPECT_EQ(Campo(form, "CodigoUsuario"), "ANA");
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OPERARIO"), "2");
}

TEST_F(MaestrosTest, GridKeysAreCheckedForRangeAndDuplicatesOnLeavingTheColumn)
{
    auto* form = Abrir<TfCCOMOPER>("TfCCOMOPER", "fCCOMOPER");
    ASSERT_TRUE(form);
    Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)", {5, "Existente"});
    Releer(form);
    const struct {
        int Codigo;
        const char* Aviso;
    } casos[] = {
        {0, "A:¡ El valor debe estar entre 1 y 9999 !"},
        {10000, "A:¡ El valor debe estar entre 1 y 9999 !"},
        {5, "A:¡ Ya existe el registro !"},
        {1, nullptr},
        {9999, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Codigo);
        Limpiar();
        Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        form->Table1->FieldByName("Codigo")->SetAsInteger(c.Codigo);
        Celda(form, 1);
        QCoreApplication::processEvents();
        if (c.Aviso) {
            EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.Aviso)});
            EXPECT_EQ(form->DBGrid1->currentIndex().column(), 0); // the user stays in the key
        } else {
            EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
            EXPECT_EQ(form->DBGrid1->currentIndex().column(), 1);
        }
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Campo(form, "Codigo"), QString::number(c.Codigo));
        Tecla(form, Qt::Key_Escape);
    }
    // A duplicate key saved anyway is refused; the new row stays.
    Limpiar();
    Tecla(form, Qt::Key_F5);
    form->Table1->FieldByName("Codigo")->SetAsInteger(5);
    form->pbConforme->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El registro no ha sido grabado ! Motivo: ¡Ya existe el registro!"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form, "Codigo"), "5");
    // Leaving the key column of a new row without a key asks for the key
    // and keeps the user in the column; saving it is refused the same way.
    form->Table1->FieldByName("Codigo")->Clear();
    Limpiar();
    Celda(form, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No es posible crear registros con el código en blanco!"});
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), 0);
    Limpiar();
    form->Table1->FieldByName("Nombre")->SetAsString("Sin código");
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No es posible crear registros con el código en blanco!"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form, "Nombre"), "Sin código");
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OPERARIO"), "1");
}

TEST_F(MaestrosTest, IntegerKeysAreCheckedUpToNineHundredNinetyNineMillion)
{
    auto* form = Mostrar<TMaestroSerieRejilla>();
    const struct {
        int Codigo;
        bool Aceptado;
    } casos[] = {{0, false}, {1000000000, false}, {999999999, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Codigo);
        Limpiar();
        Tecla(form, Qt::Key_F5);
        form->Table1->FieldByName("Codigo")->SetAsInteger(c.Codigo);
        Celda(form, 1);
        EXPECT_EQ(Mostrados(),
                  c.Aceptado ? QStringList{} : QStringList{"A:¡ El valor debe estar entre 1 y 999999999 !"});
        Tecla(form, Qt::Key_Escape);
    }
}

TEST_F(MaestrosTest, GridLinesAreDeletedAfterTheQuestionAndKeyColumnsAreNotTypedOver)
{
    auto* form = Abrir<TfCCOMOPER>("TfCCOMOPER", "fCCOMOPER");
    ASSERT_TRUE(form);
    Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)", {1, "Ana"});
    Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)", {2, "Benito"});
    Releer(form);
    form->Table1->First();

    // Typing in the key column of an existing row is refused at once.
    Celda(form, 0);
    Tecla(form, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No se puede modificar la clave del registro !"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Campo(form, "Codigo"), "1");
    // Any other column starts the edit.
    Limpiar();
    Celda(form, 1);
    Tecla(form, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(Mostrados().isEmpty());
    // Ctrl+Del on a row being edited does nothing.
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(Mostrados().isEmpty());
    Tecla(form, Qt::Key_Escape);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);

    // Ctrl+Del on a browsed line asks, and deletes on "SI" only.
    Celda(form, 1);
    Responder({"NO"});
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Mostrados(), QStringList{"C:¿ Está seguro de querer eliminar la linea ?"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OPERARIO"), "2");
    Responder({"SI"});
    Tecla(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Consulta("SELECT Codigo FROM OPERARIO"), "2");
    // F6 deletes through the same question as the record masters.
    Limpiar();
    Responder({"SI"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Mostrados(), QStringList{"C:¿ Está seguro de querer eliminar el registro ?"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OPERARIO"), "0");
}

TEST_F(MaestrosTest, EveryListedColumnIsCheckedWhenARowIsSaved)
{
    auto* form = Abrir<TfCCOMOPER>("TfCCOMOPER", "fCCOMOPER");
    ASSERT_TRUE(form);
    QList<fw::ui::TColumn> columnas = form->DBGrid1->Columns();
    columnas[2].PickList = QStringList{"ANA", "BENITO"};
    form->DBGrid1->SetColumns(columnas);

    Tecla(form, Qt::Key_F5);
    Celda(form, 1);
    form->Table1->FieldByName("Nombre")->SetAsString("Ana");
    form->Table1->FieldByName("CodigoUsuario")->SetAsString("OTRO");
    // The chosen column is not the listed one: the row is checked whole.
    form->pbConforme->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"OTRO\" de la columna \"Código Usuario\" no es correcto !"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    // Leaving the listed column checks it there and then.
    Celda(form, 2);
    Limpiar();
    Celda(form, 1);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"OTRO\" de la columna \"Código Usuario\" no es correcto !"});
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), 2);
    Limpiar();
    form->Table1->FieldByName("CodigoUsuario")->SetAsString("ANA");
    form->pbConforme->click();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(Consulta("SELECT CodigoUsuario FROM OPERARIO WHERE Codigo = ?", {1}), "ANA");
}

TEST_F(MaestrosTest, AReadOnlyUserCannotAddOrChangeRows)
{
    ASSERT_TRUE(inic->CreacionTablaOK(QStringLiteral("USUARIO"), QStringLiteral("DatabaseGeneral"), QString(), 0)
                || Existe(QStringLiteral("GENERAL"), QStringLiteral("USUARIO")));
    ASSERT_FALSE(modulo
                     ->EjecutarSentenciaSQLParametros(
                         "INSERT INTO USUARIO (Codigo, Nombre, ProgramasSoloLectura) VALUES (?, ?, ?)",
                         QStringLiteral("DatabaseGeneral"), QString(), {"LECTOR", "Lector", "Maestro de Operarios"})
                     .startsWith(QLatin1String("Error")));
    TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("LECTOR"));
    auto* form = Abrir<TfCCOMOPER>("TfCCOMOPER", "fCCOMOPER");
    ASSERT_TRUE(form);
    Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)", {1, "Ana"});
    Releer(form);
    Limpiar();
    Tecla(form, Qt::Key_F5);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    Celda(form, 1);
    Tecla(form, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    form->pbConforme->click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM OPERARIO"), "1");
    EXPECT_EQ(Consulta("SELECT Nombre FROM OPERARIO"), "Ana");
}

TEST_F(MaestrosTest, AnalysisGroupsAreShownAndAddedByTheCategoryOfTheBox)
{
    auto* form = Abrir<TfGENEGANA>("TfGENEGANA", "fGENEGANA");
    ASSERT_TRUE(form);
    for (const auto& fila : {QVariantList{"A", "G1", "Uno"}, QVariantList{"A", "G2", "Dos"},
                             QVariantList{"L'Oreal", "G3", "Tres"}, QVariantList{"", "G4", "Cuatro"}})
        Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", fila);
    auto codigos = [&] {
        QStringList r;
        form->Table1->RecorrerFilas([&] {
            r << Campo(form, "Codigo");
            return true;
        });
        return r;
    };
    const struct {
        const char* Categoria;
        QStringList Codigos;
    } casos[] = {{"A", {"G1", "G2"}}, {"L'Oreal", {"G3"}}, {"", {"G4"}}, {"x' OR '1'='1", {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Categoria);
        form->EditCategoriaGrupo->setEditText(QString::fromUtf8(c.Categoria));
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->Table1->Filtered());
        EXPECT_EQ(codigos(), c.Codigos);
    }
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();

    // The list offers the categories in use.
    form->EditCategoriaGrupo->showPopup();
    QStringList lista;
    for (int i = 0; i < form->EditCategoriaGrupo->count(); ++i)
        lista << form->EditCategoriaGrupo->itemText(i);
    form->EditCategoriaGrupo->hidePopup();
    EXPECT_EQ(lista, (QStringList{"", "A", "L'Oreal"}));

    // A new group takes the category of the box; entry goes on.
    form->EditCategoriaGrupo->setEditText(QStringLiteral("B"));
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), 0);
    EXPECT_EQ(Campo(form, "CategoriaGrupo"), "B");
    form->Table1->FieldByName("Codigo")->SetAsString("G5");
    Celda(form, 1);
    form->Table1->FieldByName("Descripcion")->SetAsString("Cinco");
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT Descripcion FROM GRANALIS WHERE CategoriaGrupo = ? AND Codigo = ?", {"B", "G5"}),
              "Cinco");
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    Tecla(form, Qt::Key_Escape);
    EXPECT_EQ(codigos(), QStringList{"G5"});

    // Only the code is the key in the grid: the description of a group is
    // changed in place, the code is not.
    Celda(form, 1);
    Tecla(form, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    Tecla(form, Qt::Key_Escape);
    Celda(form, 0);
    Limpiar();
    Tecla(form, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ No se puede modificar la clave del registro !"});
}

// A group's code stands for one group whatever its category: records keep
// only the code.
TEST_F(MaestrosTest, AnAnalysisGroupCodeIsUniqueAcrossCategories)
{
    auto* form = Abrir<TfGENEGANA>("TfGENEGANA", "fGENEGANA");
    ASSERT_TRUE(form);
    Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", {"A", "G1", "Uno"});
    form->EditCategoriaGrupo->setEditText(QStringLiteral("B"));
    QCoreApplication::processEvents();
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    form->Table1->FieldByName("Codigo")->SetAsString("G1");
    Celda(form, 1);
    form->Table1->FieldByName("Descripcion")->SetAsString("Otro");
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Mostrados().join(u'\n').contains("Ya existe el registro")) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CategoriaGrupo, Descripcion FROM GRANALIS WHERE Codigo = ?", {"G1"}), "A|Uno");
    if (form->Table1->State() != TDataSetState::dsBrowse)
        Tecla(form, Qt::Key_Escape);
}

TEST_F(MaestrosTest, TheExtendedDescriptionIsEditedInTheMemoViewer)
{
    QString visto;
    PuertaPantallasPrueba().Busqueda.reset(new TVisorMemoMaestros(visto));
    auto* form = Abrir<TfGENEGANA>("TfGENEGANA", "fGENEGANA");
    ASSERT_TRUE(form);
    Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", {"A", "G1", "Uno"});
    form->EditCategoriaGrupo->setEditText(QStringLiteral("A"));
    QCoreApplication::processEvents();
    Celda(form, 2);
    // Ctrl+Enter in the grid, as the ellipsis button.
    Tecla(form, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(visto, "Gr.Análisis G1 - Descripción Ampliada|DescripcionAmpliada");
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Campo(form, "DescripcionAmpliada"), "Texto ampliado");
    form->pbConforme->click();
    EXPECT_EQ(Consulta("SELECT DescripcionAmpliada FROM GRANALIS WHERE Codigo = ?", {"G1"}), "Texto ampliado");
}

TEST_F(MaestrosTest, AGroupTypedWithoutCategoryIsKeptByClosing)
{
    auto* form = Abrir<TfGENEGANA>("TfGENEGANA", "fGENEGANA");
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    form->Table1->FieldByName("Codigo")->SetAsString("G9");
    Celda(form, 1);
    form->Table1->FieldByName("Descripcion")->SetAsString("Sin categoría");
    // The code, the group's key, comes first: the row typed is the user's
    // work, and closing keeps it as every master does.
    EXPECT_TRUE(form->Cerrar());
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT CategoriaGrupo, Descripcion FROM GRANALIS WHERE Codigo = ?", {"G9"}), "|Sin categoría");
}

} // namespace

namespace {

// A grid's column by its field, and a form's tables left in edit posted
// when the form asks for it (as on a change of page).
TEST_F(MaestrosTest, AColumnByItsFieldAndTheTablesInEditOfAFormPosted)
{
    auto* operarios = Abrir<TfCCOMOPER>("TfCCOMOPER", "fCCOMOPER");
    ASSERT_TRUE(operarios);
    const QList<fw::ui::TColumn> columnas = operarios->DBGrid1->Columns();
    ASSERT_GE(columnas.size(), 2);
    const std::optional<fw::ui::TColumn> segunda = GetDBGridColumn(operarios->DBGrid1, columnas.at(1).FieldName);
    ASSERT_TRUE(segunda);
    EXPECT_EQ(segunda->FieldName, columnas.at(1).FieldName);
    EXPECT_EQ(segunda->Title, columnas.at(1).Title);
    EXPECT_FALSE(GetDBGridColumn(operarios->DBGrid1, columnas.at(1).FieldName.toLower()));
    EXPECT_FALSE(GetDBGridColumn(operarios->DBGrid1, QStringLiteral("NoHay")));
    EXPECT_FALSE(GetDBGridColumn(nullptr, columnas.at(1).FieldName));

    auto* form = Abrir<TfGENEMTEX>("TfGENEMTEX", "fGENEMTEX");
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    Teclear(form, QStringLiteral("PIE"));
    form->EditDescripcion->setFocus();
    Teclear(form, QStringLiteral("Pie de pagina"));
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    GrabarTablasPendientesForm(form);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT Descripcion FROM TEXTO WHERE Codigo = ?", {"PIE"}), "Pie de pagina");
    // Nothing in edit: nothing happens.
    GrabarTablasPendientesForm(form);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM TEXTO"), "1");
}

} // namespace
