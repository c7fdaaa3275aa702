// The standard masters with the search and filter dialogs of the run, as
// the user drives them: F11 finds a row by a word and leaves the master on
// it; F12 narrows the rows to a condition built in the dialog, and shows
// them all again when the condition is taken away; a filter stored under a
// name is applied later by choosing it, by any user; Ctrl+Q on a code the drill-down map names brings the
// master of that code to the front on its record.
#include "tests/common/MaestrosFixture.h"

#include "common/masters/TfCCOMOPER.h"
#include "common/masters/TfGENEMTEX.h"
#include "common/masters/TfMaestroEstandar.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEBUSG.h"
#include "tools/TfGENEFILT.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace maestros_busqueda_filtro {

using fw::dataset::TDataSetState;

const QString kNoEncontrado = QStringLiteral("¡No ha sido posible encontrar el dato solicitado!");
const QString kSinAcceso = QStringLiteral("No hay acceso al registro solicitado desde este contexto");

// The program as main() leaves it: the common services, their dialogs and
// masters, the tools' search and filter, one company open and an MDI area
// for the masters; messages are collected and questions take preset
// answers.
class MaestrosBusquedaFiltro : public MaestrosComunesTest {
protected:
    void SetUp() override
    {
        MaestrosComunesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Two users with every right: the stored filters belong to one.
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("LUIS")));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("ANA")));
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
    }
    void TearDown() override
    {
        TfGENEBUSG::SetResponder(nullptr);
        TfGENEBUSG::Liberar();
        TfGENEFILT::SetResponder(nullptr);
        TfGENEFILT::LiberarInstancia();
        MaestrosComunesTest::TearDown();
        InstalarPuertaPantallas(nullptr);
    }

    // The operators master on four operators, read again after they were
    // written (its table was opened, and created, empty).
    TfCCOMOPER* AbrirOperarios()
    {
        auto* form = Abrir<TfCCOMOPER>("TfCCOMOPER", "fCCOMOPER");
        if (!form)
            return nullptr;
        for (const auto& fila : {QVariantList{1, "Ana García"}, QVariantList{2, "Benito Pérez"},
                                 QVariantList{3, "Carmen Ruiz"}, QVariantList{4, "Benigno López"}})
            Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)", fila);
        form->Table1->Close();
        form->Table1->Open();
        return form;
    }
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Texto;
        return r;
    }
    // The codes the grid shows, top to bottom, as the user reads them.
    static QStringList CodigosRejilla(TfMaestroEstandar* Form)
    {
        QStringList r;
        const QAbstractItemModel* modelo = Form->DBGrid1->model();
        for (int fila = 0; fila < modelo->rowCount(); ++fila)
            r << modelo->index(fila, 0).data().toString();
        return r;
    }
    // The code of the grid's current row.
    static QString CodigoFilaActual(TfMaestroEstandar* Form)
    {
        return Form->DBGrid1->model()->index(Form->DBGrid1->FilaActual(), 0).data().toString();
    }

    // F11 with the search dialog played by Accion.
    static void Buscar(fw::ui::TForm* Form, const std::function<void(TfGENEBUSG&)>& Accion)
    {
        TfGENEBUSG::SetResponder(Accion);
        Tecla(Form, Qt::Key_F11);
        TfGENEBUSG::SetResponder(nullptr);
    }
    // The user types the words, clicks "Buscar" and then plays Accion
    // (accept, cancel…); Vistos gets the first column of the rows shown.
    static std::function<void(TfGENEBUSG&)> BuscarPalabras(const QString& Palabras, QStringList& Vistos,
                                                           const std::function<void(TfGENEBUSG&)>& Accion)
    {
        return [&Vistos, Palabras, Accion](TfGENEBUSG& d) {
            d.TextoABuscar->setFocus();
            d.TextoABuscar->setText(Palabras);
            d.pbBuscar->click();
            Vistos.clear();
            if (d.ClientDataSet1->Active())
                d.ClientDataSet1->RecorrerFilas([&] {
                    Vistos << d.ClientDataSet1->Fields().first()->AsString();
                    return true;
                });
            Accion(d);
        };
    }
    // F12 with the filter dialog played by Accion.
    static void Filtrar(fw::ui::TForm* Form, const std::function<void(TfGENEFILT&)>& Accion)
    {
        TfGENEFILT::SetResponder(Accion);
        Tecla(Form, Qt::Key_F12);
        TfGENEFILT::SetResponder(nullptr);
    }
    static void Agregar(TfGENEFILT& d, const QString& CampoFiltro, const QString& Operador, const QString& Valor)
    {
        d.ListaCampos->setCurrentText(CampoFiltro);
        d.Operador->setCurrentText(Operador);
        d.Valor->setText(Valor);
        d.pb_AgregarClick(d.pb_Agregar);
    }
    static void Elegir(TfGENEFILT& d, const QString& Descripcion)
    {
        d.EditDescripcionFiltro->setCurrentIndex(d.EditDescripcionFiltro->findText(Descripcion));
        d.EditDescripcionFiltroClick(d.EditDescripcionFiltro);
    }
};

TEST_F(MaestrosBusquedaFiltro, F11FindsAnOperatorByAWordOfTheNameAndTheGridStandsOnIt)
{
    auto* form = AbrirOperarios();
    ASSERT_TRUE(form);
    ASSERT_EQ(CodigoFilaActual(form), "1");
    const auto aceptar = [](TfGENEBUSG& d) { d.pbAceptarClick(); };
    const auto cancelar = [](TfGENEBUSG& d) { d.PulsarTecla(Qt::Key_Escape); };
    const struct {
        const char* Palabras;
        std::function<void(TfGENEBUSG&)> Accion;
        QStringList Vistos;
        const char* Fila; // where the master stands after the search
        QStringList Mensajes;
    } casos[] = {
        {"carmen", aceptar, {"3"}, "3", {}},        {"RUIZ", aceptar, {"3"}, "3", {}},
        {"lopez", aceptar, {"4"}, "4", {}}, // accents aside
        {"beni", aceptar, {"2", "4"}, "2", {}}, // the first of several
        {"ana", cancelar, {"1"}, "2", {}}, // Esc: the master stays
        {"zzz", aceptar, {}, "2", {kNoEncontrado}}, // nothing to stand on
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Palabras);
        Limpiar();
        QStringList vistos;
        Buscar(form, BuscarPalabras(QString::fromUtf8(c.Palabras), vistos, c.Accion));
        EXPECT_EQ(vistos, c.Vistos);
        EXPECT_EQ(Campo(form, "Codigo"), QLatin1String(c.Fila));
        EXPECT_EQ(CodigoFilaActual(form), QLatin1String(c.Fila));
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(Mostrados(), c.Mensajes);
    }
    // The row picked in the result's grid wins over the first.
    QStringList vistos;
    Buscar(form, BuscarPalabras(QStringLiteral("beni"), vistos, [](TfGENEBUSG& d) {
               d.ClientDataSet1->Last();
               d.DBGrid1DblClick();
           }));
    EXPECT_EQ(CodigoFilaActual(form), "4");
    EXPECT_EQ(CodigosRejilla(form), QStringList({"1", "2", "3", "4"}));
}

TEST_F(MaestrosBusquedaFiltro, EnterInTheSearchBoxSearchesAndEnterInTheResultAccepts)
{
    auto* form = AbrirOperarios();
    ASSERT_TRUE(form);
    QStringList vistos;
    Buscar(form, [&](TfGENEBUSG& d) {
        d.TextoABuscar->setFocus();
        d.TextoABuscar->setText(QStringLiteral("carmen"));
        d.PulsarTecla(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        if (d.ClientDataSet1->Active())
            vistos << d.ClientDataSet1->FieldByName(QStringLiteral("Codigo"))->AsString();
        d.PulsarTecla(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    EXPECT_EQ(vistos, QStringList({"3"}));
    EXPECT_EQ(CodigoFilaActual(form), "3");
}

TEST_F(MaestrosBusquedaFiltro, F11FindsATextByAWordOfItsDescription)
{
    auto* form = Abrir<TfGENEMTEX>("TfGENEMTEX", "fGENEMTEX");
    ASSERT_TRUE(form);
    for (const auto& fila : {QVariantList{"BIENVENIDA", "Saludo de bienvenida", "Hola"},
                             QVariantList{"CIERRE", "Despedida formal", "Atentamente"},
                             QVariantList{"URGENTE", "Aviso de avería urgente", "Atención"}})
        Sql("INSERT INTO TEXTO (Codigo, Descripcion, Texto) VALUES (?, ?, ?)", fila);
    form->Table1->Close();
    form->Table1->Open();
    ASSERT_EQ(Campo(form, "Codigo"), "BIENVENIDA");
    const struct {
        const char* Palabras;
        const char* Codigo;
        const char* Descripcion;
    } casos[] = {
        {"despedida", "CIERRE", "Despedida formal"},
        {"averia", "URGENTE", "Aviso de avería urgente"},
        {"&saludo,bienvenida", "BIENVENIDA", "Saludo de bienvenida"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Palabras);
        QStringList vistos;
        Buscar(form, BuscarPalabras(QString::fromUtf8(c.Palabras), vistos, [](TfGENEBUSG& d) { d.pbAceptarClick(); }));
        EXPECT_EQ(vistos, QStringList{QLatin1String(c.Codigo)});
        EXPECT_EQ(Campo(form, "Codigo"), QLatin1String(c.Codigo));
        // The record's edits show the row found.
        EXPECT_EQ(form->EditCodigo->text(), QLatin1String(c.Codigo));
        EXPECT_EQ(form->EditDescripcion->text(), QString::fromUtf8(c.Descripcion));
    }
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
}

TEST_F(MaestrosBusquedaFiltro, F12ShowsOnlyTheRowsOfTheConditionAndEveryRowOnceItIsCleared)
{
    auto* form = AbrirOperarios();
    ASSERT_TRUE(form);
    // A condition typed by hand and one added from the lists.
    QString titulo;
    Filtrar(form, [&](TfGENEFILT& d) {
        titulo = d.Caption();
        d.MemoFiltros->setPlainText(QStringLiteral("(Nombre LIKE '%beni%')"));
        d.pbAplicarClick(d.pbAplicar);
    });
    EXPECT_EQ(titulo, "Filtrar Registros de la Tabla OPERARIO");
    EXPECT_EQ(CodigosRejilla(form), QStringList({"2", "4"}));
    EXPECT_EQ(CodigoFilaActual(form), "2");

    QString memo;
    Filtrar(form, [&](TfGENEFILT& d) {
        memo = d.MemoFiltros->toPlainText(); // the condition in force
        Agregar(d, "Codigo", ">", "2");
        d.pbAplicarClick(d.pbAplicar);
    });
    EXPECT_EQ(memo, "(Nombre LIKE '%beni%')");
    EXPECT_EQ(CodigosRejilla(form), QStringList({"4"}));
    EXPECT_EQ(Campo(form, "Nombre"), "Benigno López");

    // A row outside the filter cannot be stood on.
    Limpiar();
    QStringList vistos;
    Buscar(form, BuscarPalabras(QStringLiteral("carmen"), vistos, [](TfGENEBUSG& d) { d.pbAceptarClick(); }));
    EXPECT_EQ(vistos, QStringList({"3"}));
    EXPECT_EQ(Mostrados(), QStringList{kNoEncontrado});
    EXPECT_EQ(CodigoFilaActual(form), "4");

    // Esc keeps the filter; an emptied list or Restablecer clears it.
    const struct {
        const char* Como;
        std::function<void(TfGENEFILT&)> Accion;
        QStringList Codigos;
    } casos[] = {
        {"esc",
         [](TfGENEFILT& d) {
             d.MemoFiltros->clear();
             d.PulsarTecla(Qt::Key_Escape);
         },
         {"4"}},
        {"vaciar",
         [](TfGENEFILT& d) {
             d.MemoFiltros->clear();
             d.pbAplicarClick(d.pbAplicar);
         },
         {"1", "2", "3", "4"}},
        {"restablecer",
         [](TfGENEFILT& d) {
             Agregar(d, "Codigo", "=", "3");
             d.pbAplicarClick(d.pbAplicar);
         },
         {"3"}},
        {"restablecer", [](TfGENEFILT& d) { d.pbRestablecerClick(d.pbRestablecer); }, {"1", "2", "3", "4"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Como);
        Filtrar(form, c.Accion);
        EXPECT_EQ(CodigosRejilla(form), c.Codigos);
    }
    EXPECT_FALSE(form->Table1->Filtered());
    EXPECT_EQ(form->Table1->FiltroUsuario(), QString());
    EXPECT_EQ(CodigoFilaActual(form), "1");
}

TEST_F(MaestrosBusquedaFiltro, AStoredFilterIsAppliedLaterByItsNameByAnyUser)
{
    auto* form = AbrirOperarios();
    ASSERT_TRUE(form);
    // Two filters stored without applying either.
    fw::ui::TMessageService::Instance().PresetAnswers({QStringLiteral("Los Beni"), QStringLiteral("Código alto")});
    Filtrar(form, [](TfGENEFILT& d) {
        d.MemoFiltros->setPlainText(QStringLiteral("(Nombre LIKE '%beni%')"));
        d.GuardarComoClick(d.EditDescripcionFiltro);
        d.MemoFiltros->clear();
        Agregar(d, "Codigo", ">=", "3");
        d.GuardarComoClick(d.EditDescripcionFiltro);
        d.pbCancelarClick(d.pbCancelar);
    });
    EXPECT_EQ(CodigosRejilla(form), QStringList({"1", "2", "3", "4"}));

    // A later F12: the one chosen is the one applied.
    QStringList ofrecidos;
    Filtrar(form, [&](TfGENEFILT& d) {
        for (int i = 0; i < d.EditDescripcionFiltro->count(); ++i)
            ofrecidos << d.EditDescripcionFiltro->itemText(i);
        Elegir(d, QStringLiteral("Código alto"));
        d.pbAplicarClick(d.pbAplicar);
    });
    EXPECT_EQ(ofrecidos.size(), 2);
    EXPECT_TRUE(ofrecidos.contains("Los Beni") && ofrecidos.contains("Código alto"))
        << ofrecidos.join(',').toStdString();
    EXPECT_EQ(CodigosRejilla(form), QStringList({"3", "4"}));
    Filtrar(form, [](TfGENEFILT& d) {
        Elegir(d, QStringLiteral("Los Beni"));
        d.pbAplicarClick(d.pbAplicar);
    });
    EXPECT_EQ(CodigosRejilla(form), QStringList({"2", "4"}));
    Filtrar(form, [](TfGENEFILT& d) { d.pbRestablecerClick(d.pbRestablecer); });

    // Another user is offered both, in description order, the first one
    // ready in the memo.
    TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("LUIS"));
    ofrecidos.clear();
    QString memo;
    Filtrar(form, [&](TfGENEFILT& d) {
        for (int i = 0; i < d.EditDescripcionFiltro->count(); ++i)
            ofrecidos << d.EditDescripcionFiltro->itemText(i);
        memo = d.MemoFiltros->toPlainText();
        d.pbAplicarClick(d.pbAplicar);
    });
    EXPECT_EQ(ofrecidos, QStringList({"Código alto", "Los Beni"}));
    EXPECT_EQ(memo, QStringLiteral("(Codigo >= '3')"));
    EXPECT_EQ(CodigosRejilla(form), QStringList({"3", "4"}));
    Filtrar(form, [](TfGENEFILT& d) {
        Elegir(d, QStringLiteral("Los Beni"));
        d.pbAplicarClick(d.pbAplicar);
    });
    EXPECT_EQ(CodigosRejilla(form), QStringList({"2", "4"}));
    EXPECT_EQ(Mostrados(),
              QStringList({"Introduzca la Descripción del Filtro: ", "Introduzca la Descripción del Filtro: "}));
}

TEST_F(MaestrosBusquedaFiltro, CtrlQOnAMappedCodeBringsItsMasterToTheFrontOnThatRecord)
{
    // Each master's key is the only field the drill-down map gives a form
    // for among the masters, and that form is the master itself: the open
    // window is brought back on the record, never a second one made.
    auto* textos = Abrir<TfGENEMTEX>("TfGENEMTEX", "fGENEMTEX");
    ASSERT_TRUE(textos);
    Sql("INSERT INTO TEXTO (Codigo, Descripcion) VALUES (?, ?)", {"A", "Primero"});
    Sql("INSERT INTO TEXTO (Codigo, Descripcion) VALUES (?, ?)", {"B", "Segundo"});
    textos->Table1->Close();
    textos->Table1->Open();
    textos->Table1->Last();
    auto* operarios = AbrirOperarios();
    ASSERT_TRUE(operarios);
    ASSERT_EQ(area->subWindowList().size(), 2);

    textos->SetActiveControl(textos->EditCodigo);
    Limpiar();
    Tecla(textos, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->activeSubWindow(), textos->parentWidget());
    EXPECT_EQ(Campo(textos, "Codigo"), "B");

    // The grid's key column of an operator does the same.
    operarios->Table1->Last();
    operarios->DBGrid1->setCurrentIndex(operarios->DBGrid1->model()->index(operarios->DBGrid1->FilaActual(), 0));
    operarios->SetActiveControl(operarios->DBGrid1);
    Tecla(operarios, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    EXPECT_EQ(area->activeSubWindow(), operarios->parentWidget());
    EXPECT_EQ(CodigoFilaActual(operarios), "4");

    // A field the map does not name leads nowhere, and says so.
    operarios->DBGrid1->setCurrentIndex(operarios->DBGrid1->model()->index(operarios->DBGrid1->FilaActual(), 1));
    Tecla(operarios, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(Mostrados(), QStringList{kSinAcceso});
    EXPECT_EQ(area->subWindowList().size(), 2);
}

} // namespace maestros_busqueda_filtro
