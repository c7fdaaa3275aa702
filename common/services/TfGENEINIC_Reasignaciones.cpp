// What the form set-up reassigns on a form's components, and may assign
// again later: the controls and grid columns hidden from the user, the
// read-only datasets of a read-only right, the display masks of the fields
// by name, and the hints of the administrator mode. The terms (form,
// components) are those of TfGENEINIC_Formularios.cpp.
//
// Data fields exist only while their dataset is open and are made afresh at
// every opening, so what the set-up gives a field (its mask by name, the
// date and time texts, the alignment of "Cambio") is given again each time
// the dataset opens: the set-up leaves a watch on the datasets it visits.
#include "common/services/TfGENEINIC.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC_FormulariosInterno.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "helpers/Rejillas.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TDBText.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace geneinicReasignaciones {

// The field a data-aware control shows; empty for any other component.
QString DataFieldFormularios(const QObject* Componente)
{
    if (const auto* c = qobject_cast<const fw::ui::TDBEdit*>(Componente))
        return c->DataField();
    if (const auto* c = qobject_cast<const fw::ui::TDBComboBox*>(Componente))
        return c->DataField();
    if (const auto* c = qobject_cast<const fw::ui::TDBLookupComboBox*>(Componente))
        return c->DataField();
    if (const auto* c = qobject_cast<const fw::ui::TDBText*>(Componente))
        return c->DataField();
    if (const auto* c = qobject_cast<const fw::ui::TDBMemo*>(Componente))
        return c->DataField();
    if (const auto* c = qobject_cast<const fw::ui::TDBCheckBox*>(Componente))
        return c->DataField();
    return Componente->property("DataField").toString();
}

fw::dataset::TDataSet* DataSetRejillaFormularios(const fw::ui::TDBGrid* Grid)
{
    return Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
}

// The fields a grid shows or may show: the open dataset's, else the names
// of its designed columns (a closed dataset has no fields yet).
QStringList CamposRejillaFormularios(const fw::ui::TDBGrid* Grid)
{
    QStringList nombres;
    fw::dataset::TDataSet* ds = DataSetRejillaFormularios(Grid);
    if (ds && ds->Active()) {
        for (const fw::dataset::TField* campo : ds->Fields())
            nombres << campo->FieldName();
        return nombres;
    }
    for (const fw::ui::TColumn& columna : Grid->Columns())
        nombres << columna.FieldName;
    return nombres;
}

bool EnListaFormularios(const QStringList& Lista, const QString& Entrada)
{
    return Lista.contains(Entrada, Qt::CaseInsensitive);
}

// Sorted, each entry once without regard to case, empty entries left out.
QStringList ListaOrdenadaFormularios(const QStringList& Entradas)
{
    QStringList lista;
    for (const QString& e : Entradas) {
        const QString t = e.trimmed();
        if (!t.isEmpty() && !EnListaFormularios(lista, t))
            lista << t;
    }
    std::sort(lista.begin(), lista.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return lista;
}

QStringList LineasFormularios(const QString& Texto)
{
    QString t = Texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool EsCampoNumericoDecimal(const fw::dataset::TField* Campo)
{
    return Campo->DataType() == fw::db::TColumnKind::Decimal || Campo->DataType() == fw::db::TColumnKind::Float;
}

const char* const kVigilanciaCampos = "fwCamposPreparadosGENEINIC";

} // namespace geneinicReasignaciones

using namespace geneinicFormularios;
using namespace geneinicReasignaciones;

// ---------------------------------------------------- hidden and read-only

void TfGENEINIC::ReasignaVisible(QObject* Componente)
{
    if (!Componente || !ModuloDatosPresenteFormularios())
        return;
    const QString valor = ModuloDatos->LeerConfiguracionUsuario(TModuloDatos::CodigoUsuarioActual(),
                                                                QStringLiteral("ControlesNoVisibles"), QString());
    if (valor.isEmpty())
        return;
    QString lineas = valor;
    lineas.replace(QLatin1Char(','), QLatin1Char('\n'));
    ListaControlesNoVisibles = ListaOrdenadaFormularios(LineasFormularios(lineas));

    const QString propietario = Componente->objectName();
    for (QObject* c : ComponentesFormulario(Componente)) {
        auto* control = qobject_cast<QWidget*>(c);
        if (!control)
            continue;
        try {
            const QString prefijo = propietario + QLatin1Char('.') + control->objectName();
            if (EnListaFormularios(ListaControlesNoVisibles, prefijo)) {
                int indice = -1;
                if (QTabWidget* pestanas = PestanasDePagina(control, indice))
                    pestanas->setTabVisible(indice, false);
                else
                    control->setVisible(false);
            }
            auto* grid = qobject_cast<fw::ui::TDBGrid*>(control);
            if (!grid)
                continue;
            fw::dataset::TDataSet* ds = DataSetRejillaFormularios(grid);
            if (grid->DataSource() && ds) {
                for (const QString& campo : CamposRejillaFormularios(grid))
                    if (EnListaFormularios(ListaControlesNoVisibles,
                                           prefijo + QLatin1Char('.') + ds->objectName() + campo))
                        OcultarColumnaDBGrid(campo, grid);
            } else if (!grid->DataSource()) {
                const QString inicio = prefijo + QLatin1Char('.');
                for (const fw::ui::TColumn& columna : grid->Columns())
                    for (const QString& entrada : ListaControlesNoVisibles)
                        if (!columna.FieldName.isEmpty() && entrada.startsWith(inicio)
                            && entrada.endsWith(columna.FieldName)) {
                            OcultarColumnaDBGrid(columna.FieldName, grid);
                            break;
                        }
            }
        } catch (const std::exception&) {
            // one control that cannot be hidden does not keep the others
            fw::dataset::FalloTolerado("a control that cannot be hidden");
        }
    }
}

void TfGENEINIC::OcultarCamposNoVisiblesUsuario(QObject* Componente)
{
    if (!Componente || !ModuloDatos || TModuloDatos::ListaCamposNoVisibles.isEmpty())
        return;
    for (QObject* c : ComponentesFormulario(Componente)) {
        if (auto* grid = qobject_cast<fw::ui::TDBGrid*>(c)) {
            for (const QString& campo : CamposRejillaFormularios(grid))
                if (!campo.isEmpty() && ModuloDatos->EsCampoNoVisibleUsuarioActual(campo))
                    OcultarColumnaDBGrid(campo, grid);
            continue;
        }
        auto* control = qobject_cast<QWidget*>(c);
        if (!control || !TienePropiedad(control, QStringLiteral("DataField")))
            continue;
        const QString campo = DataFieldFormularios(control);
        if (!campo.isEmpty() && ModuloDatos->EsCampoNoVisibleUsuarioActual(campo))
            control->setVisible(false);
    }
}

void TfGENEINIC::ReasignaSoloLectura(QObject* Componente)
{
    if (!Componente || !ModuloDatosPresenteFormularios())
        return;
    const fw::ui::TCursorEspera cursor;
    // The datasets only: edits and grids follow their datasets.
    for (QObject* c : ComponentesFormulario(Componente)) {
        if (auto* tabla = qobject_cast<TZRBTable*>(c))
            tabla->SetReadOnly(true);
        else if (auto* consulta = qobject_cast<TZRBQuery*>(c))
            consulta->SetReadOnly(true);
    }
}

void TfGENEINIC::ReasignarOcultosTrasApertura(QObject* Form)
{
    // The columns of grids that show every field of their dataset exist only
    // once the dataset is open.
    const TConfiguracionAplicacion& cfg = ConfiguracionAplicacion();
    if (!cfg.ModoAdministradorActivado && cfg.ModoControlesNoVisiblesActivado)
        ReasignaVisible(Form);
    OcultarCamposNoVisiblesUsuario(Form);
}

// ---------------------------------------------------------- display masks

QString TfGENEINIC::ReasignaPlantilla(const QString& NombreCampo)
{
    return TModuloDatos::PlantillaCampoNumerico(NombreCampo);
}

void TfGENEINIC::ReasignaPlantillaCampos(fw::dataset::TDataSet* DataSet)
{
    if (!DataSet)
        return;
    static const QString kMarcador = QStringLiteral("#,###.##");
    for (fw::dataset::TField* campo : DataSet->Fields()) {
        // "#,###.##" is the placeholder that asks for the mask by name, and so
        // is no format at all on a decimal field read from its table (a field
        // made at opening carries nothing of the form's design).
        const bool sinDiseno = campo->FieldKind() == fw::dataset::TFieldKind::Data && campo->DisplayFormat.isEmpty()
                               && EsCampoNumericoDecimal(campo);
        if (campo->DisplayFormat == kMarcador || sinDiseno)
            campo->DisplayFormat = ReasignaPlantilla(campo->FieldName());
        if (campo->EditMask == kMarcador)
            campo->EditMask = ReasignaPlantilla(campo->FieldName());
        if (campo->FieldName().compare(QLatin1String("Cambio"), Qt::CaseInsensitive) == 0)
            campo->Alignment = Qt::AlignLeft;
        if (EsCampoNumericoDecimal(campo) && !campo->OnGetText)
            campo->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool ParaMostrar) {
                TfGENEINIC::OnGetTextFloat(Campo, Texto, ParaMostrar);
            };
        if (campo->DataType() != fw::db::TColumnKind::DateTime)
            continue;
        // The field component's name: the dataset's and the field's together.
        const QString nombreComponente = DataSet->objectName() + campo->FieldName();
        if (nombreComponente.toUpper().contains(QLatin1String("HORA"))) {
            campo->DisplayFormat = QStringLiteral("HH:MM:SS");
            campo->EditMask.clear();
            if (!campo->OnSetText)
                campo->OnSetText = [](fw::dataset::TField& Campo, const QString& Texto) {
                    QString hora;
                    TModuloDatos::SetTextHora(Texto, hora);
                    Campo.SetAsString(hora);
                };
            if (!campo->OnGetText)
                campo->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool ParaMostrar) {
                    TModuloDatos::GetTextHora(&Campo, Texto, ParaMostrar);
                };
        } else if (!campo->OnGetText) {
            campo->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool ParaMostrar) {
                TModuloDatos::GetTextFecha(&Campo, Texto, ParaMostrar);
            };
        }
    }
}

void TfGENEINIC::ReasignaPlantillaComponente(QObject* Componente)
{
    if (!Componente)
        return;
    if (auto* ds = qobject_cast<fw::dataset::TDataSet*>(Componente)) {
        ReasignaPlantillaCampos(ds);
        // The fields of an opening are new: they get their masks each time.
        if (!ds->property(kVigilanciaCampos).toBool()) {
            ds->setProperty(kVigilanciaCampos, true);
            QPointer<TfGENEINIC> servicios = this;
            connect(ds, &fw::dataset::TDataSet::StateChanged, this, [servicios, ds] {
                if (servicios && ds->Active())
                    servicios->ReasignaPlantillaCampos(ds);
            });
        }
        return;
    }
    // A component of its own with a display format or a mask, named by the
    // field or expression it shows.
    static const QString kMarcador = QStringLiteral("#,###.##");
    QString nombre = Componente->property("DataField").toString();
    if (nombre.isEmpty())
        nombre = Componente->property("Expression").toString();
    for (const char* propiedad : {"DisplayFormat", "Mask"})
        if (Componente->metaObject()->indexOfProperty(propiedad) >= 0
            && Componente->property(propiedad).toString() == kMarcador)
            Componente->setProperty(propiedad, ReasignaPlantilla(nombre));
}

void TfGENEINIC::ReasignaPlantillaComponentes(QObject* Sender)
{
    for (QObject* c : ComponentesFormulario(Sender))
        ReasignaPlantillaComponente(c);
}

// ---------------------------------------------------- administrator hints

void TfGENEINIC::ReasignaHint(QObject* Componente)
{
    if (!Componente)
        return;
    {
        const fw::ui::TCursorEspera cursor;
        const QString propietario = Componente->objectName();
        for (QObject* c : ComponentesFormulario(Componente)) {
            const QString pista = propietario + QLatin1Char('.') + c->objectName();
            if (auto* item = qobject_cast<QAction*>(c))
                item->setToolTip(pista);
            else if (auto* w = qobject_cast<QWidget*>(c); w && !qobject_cast<QMenu*>(w))
                w->setToolTip(pista);
        }
    }
    if (ListaControlesNoVisibles.isEmpty() && ModuloDatosPresenteFormularios())
        ListaControlesNoVisibles = ListaOrdenadaFormularios(LineasFormularios(ModuloDatos->LeerConfiguracionUsuario(
            TModuloDatos::CodigoUsuarioActual(), QStringLiteral("ControlesNoVisibles"), QString())));
}

void TfGENEINIC::ApplicationOnHint(QObject* Sender)
{
    auto* control = qobject_cast<QWidget*>(Sender);
    QWidget* principal = VentanaPrincipalAspecto();
    if (!control || !principal)
        return;
    // The long part of a hint follows its "|"; a hint without one is all long.
    const QString pista = control->toolTip();
    const int barra = pista.indexOf(QLatin1Char('|'));
    principal->setWindowTitle(barra >= 0 ? pista.mid(barra + 1) : pista);
}
