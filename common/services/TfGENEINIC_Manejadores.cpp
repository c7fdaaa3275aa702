// The standard handlers that every form's datasets, grids and fields get
// from the form set-up (or call from their own handlers): the rules that
// hold on every save and every delete, the filter by the value of a cell,
// the memo markers and the float text of grids, the close guard, the page
// header of listings and two tree routines.
//
// Deleting a record and what hangs on it is one piece of work: the record
// goes first and its associated rows after it, in one transaction, so that
// a refused or failed delete leaves both in place. The before-delete
// handler therefore only judges (the print control); the form's delete goes
// through EliminarRegistroStandard, which runs the delete of the record and
// of its associated rows together.
#include "common/services/TfGENEINIC.h"
#include "printing/ControlImpresion.h"

#include "common/services/Aspecto.h"
#include "common/services/RutinasRejillas.h"
#include "data/FalloSentencia.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/Identificadores.h"
#include "platform/format/Regional.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDelegadoEnvoltorio.h"
#include "platform/widgets/TForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;
using fw::db::TColumnKind;

namespace geneinicManejadores {

const QString kNinguno = QStringLiteral("Ninguno");
const QString kTituloRestricciones = QStringLiteral("RESTRICCIONES Y OPCIONES DEL LISTADO: ");

// The last print of a document, newest first; an empty date or time counts
// as the oldest on both engines.
const QString kOrdenImpresiones =
    QStringLiteral(" ORDER BY CASE WHEN CTRLIMPR.Fecha IS NULL THEN 1 ELSE 0 END, CTRLIMPR.Fecha DESC,"
                   " CASE WHEN CTRLIMPR.Hora IS NULL THEN 1 ELSE 0 END, CTRLIMPR.Hora DESC, CTRLIMPR.Id DESC LIMIT 1");

void NoDisponibleManejadores(const QString& Opcion)
{
    MensajeAviso(QStringLiteral("La opción «") + Opcion + QStringLiteral("» no está disponible todavía."));
}

// A statement's answer that holds no row (a failure has been reported by
// the statement service and counts as none).
bool SinFilasManejadores(const QString& Resultado)
{
    return Resultado.isEmpty() || EsFalloSentenciaSQL(Resultado);
}

// A value of the general parameters (PARAGENE) as text; empty when the
// central data module or its parameters are not at hand.
QString ParametroGeneralManejadores(const QString& Campo)
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || TModuloDatos::EsTablaVacia(ModuloDatos->ParamGenerales))
        return QString();
    const TField* f = ModuloDatos->ParamGenerales->FindField(Campo);
    return f ? f->AsString().trimmed() : QString();
}

bool EsTablaGeneralManejadores(TfGENEINIC& Servicios, const TZRBTable& Tabla)
{
    return (Tabla.Connection() && Tabla.Connection() == Servicios.DatabaseGeneral())
           || Tabla.DatabaseName().compare(QLatin1String("DatabaseGeneral"), Qt::CaseInsensitive) == 0
           || EsTablaBaseDatosGeneral(Tabla.TableName());
}

bool EstaEditando(const TDataSet& DataSet)
{
    return DataSet.State() == TDataSetState::dsEdit || DataSet.State() == TDataSetState::dsInsert;
}

bool PrimerCampoVacio(const TDataSet& DataSet)
{
    return !DataSet.Fields().isEmpty() && DataSet.Fields().first()->AsString().isEmpty();
}

// ---- the filter by the value of a cell

// A field name goes into the condition as it is: only a plain identifier.
bool EsIdentificadorFiltro(const QString& Nombre)
{
    return fw::db::EsIdentificadorSQL(Nombre);
}

[[noreturn]] void ValorNoValido(const TField& Campo, const QString& Valor)
{
    throw fw::dataset::TDataSetError(QStringLiteral("El valor ") + Valor
                                     + QStringLiteral(" no es válido para el campo ") + Campo.FieldName());
}

QString LiteralTexto(const QString& Texto)
{
    QString r;
    Entrecomillar(Texto, r);
    return r;
}

// The LIKE pattern of "contains": its own wildcards and the escape
// character are taken as plain characters.
QString PatronContiene(const QString& Valor)
{
    QString escapado;
    for (const QChar c : Valor) {
        if (c == u'!' || c == u'%' || c == u'_')
            escapado += u'!';
        escapado += c;
    }
    return LiteralTexto(QLatin1Char('%') + escapado + QLatin1Char('%')) + QStringLiteral(" ESCAPE '!'");
}

// The condition of one filter by value: each item "(field op operand)". The
// typed value becomes a literal of the field's own type (a text quoted with
// its quotes doubled, a number or a date read regionally), never SQL text;
// a value that is not one of its type is refused. A float field compares
// within 0.1 either side.
QString CondicionFiltroValor(const TField& Campo, const QString& Operador, const QString& ValorTecleado)
{
    const QString nombre = Campo.FieldName();
    if (!EsIdentificadorFiltro(nombre))
        throw fw::dataset::TDataSetError(QStringLiteral("El campo ") + nombre
                                         + QStringLiteral(" no puede usarse en un filtro"));
    auto item = [&](const QString& Op, const QString& Operando) {
        return QLatin1Char('(') + nombre + QLatin1Char(' ') + Op + QLatin1Char(' ') + Operando + QLatin1Char(')');
    };
    QString valor = ValorTecleado;
    switch (Campo.DataType()) {
    case TColumnKind::Float:
    case TColumnKind::Decimal: {
        if (valor.contains(u'.') && valor.contains(u','))
            valor.remove(u'.');
        QString sinMiles = valor;
        sinMiles.remove(fw::AjustesRegionales().SeparadorMiles);
        long double numero = 0;
        if (!fw::LeerNumeroRegional(sinMiles, numero) || !std::isfinite(static_cast<double>(numero)))
            ValorNoValido(Campo, ValorTecleado);
        QString bajo, alto;
        VariantASQL(static_cast<double>(numero) - 0.1, QStringLiteral("Desentrecomillar"), bajo);
        VariantASQL(static_cast<double>(numero) + 0.1, QStringLiteral("Desentrecomillar"), alto);
        if (Operador == QLatin1String("="))
            return item(QStringLiteral(">="), bajo) + QStringLiteral(" AND ") + item(QStringLiteral("<="), alto);
        return Operador == QLatin1String(">=") ? item(Operador, bajo) : item(Operador, alto);
    }
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt: {
        QString sinMiles = valor.trimmed();
        sinMiles.remove(fw::AjustesRegionales().SeparadorMiles);
        bool ok = false;
        const qlonglong entero = sinMiles.toLongLong(&ok);
        if (!ok)
            ValorNoValido(Campo, ValorTecleado);
        return item(Operador, QString::number(entero));
    }
    case TColumnKind::DateTime: {
        QDateTime fecha;
        if (!fw::LeerFechaHoraRegional(valor.trimmed(), fecha))
            ValorNoValido(Campo, ValorTecleado);
        QString literal;
        VariantASQL(fecha, QString(), literal);
        return item(Operador, literal);
    }
    case TColumnKind::Time: {
        QTime hora;
        if (!fw::LeerHoraRegional(valor.trimmed(), hora))
            ValorNoValido(Campo, ValorTecleado);
        QString literal;
        VariantASQL(hora, QString(), literal);
        return item(Operador, literal);
    }
    default:
        if (Operador == QLatin1String("LIKE"))
            return item(Operador, PatronContiene(valor));
        return item(Operador, LiteralTexto(valor));
    }
}

QString UnirCondiciones(const QString& Anterior, const QString& Nueva)
{
    return Anterior.trimmed().isEmpty() ? Nueva : Anterior + QStringLiteral(" AND ") + Nueva;
}

// Adds the condition to the dataset's filter and switches filtering on; when
// the table cannot be read under it, the filter goes back to what it was and
// the error travels on.
void AplicarCondicionFiltro(TDataSet& DataSet, const QString& Condicion)
{
    const bool filtrada = DataSet.Filtered();
    if (auto* tabla = qobject_cast<TZRBTable*>(&DataSet)) {
        const QString anterior = tabla->FiltroUsuario();
        try {
            tabla->SetFiltroUsuario(UnirCondiciones(anterior, Condicion));
            if (!filtrada)
                tabla->SetFiltered(true);
        } catch (...) {
            try {
                tabla->SetFiltroUsuario(anterior);
                if (!filtrada)
                    tabla->SetFiltered(false);
            } catch (const std::exception&) {
                fw::dataset::FalloTolerado("user filter put back after a failure passed on");
            }
            throw;
        }
        return;
    }
    DataSet.SetFilter(UnirCondiciones(DataSet.Filter(), Condicion));
    if (!filtrada)
        DataSet.SetFiltered(true);
}

// ---- memo markers

// The grid's own cell drawing and editors, with the memo cells drawn by
// DBGridDrawColumnCellStandard: the marker on the cell's background in place
// of the memo's text.
class TDelegadoMemosRejilla : public fw::ui::TDelegadoEnvoltorio {
public:
    TDelegadoMemosRejilla(fw::ui::TDBGrid* Grid, QAbstractItemDelegate* Base)
        : TDelegadoEnvoltorio(Grid, Base), grid_(Grid)
    { }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override
    {
        const TField* campo = grid_ ? grid_->CampoDeColumna(Indice.column()) : nullptr;
        if (!campo || campo->DataType() != TColumnKind::Memo) {
            PintarBase(Painter, Opcion, Indice);
            return;
        }
        QStyleOptionViewItem celda = Opcion;
        initStyleOption(&celda, Indice);
        const QString texto = celda.text;
        celda.text.clear();
        const QStyle* estilo = celda.widget ? celda.widget->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &celda, Painter, celda.widget);
        const QColor actual = celda.state.testFlag(QStyle::State_Selected)
                                  ? celda.palette.color(QPalette::HighlightedText)
                                  : celda.palette.color(QPalette::Text);
        Painter->save();
        Painter->setFont(celda.font);
        TfGENEINIC::DBGridDrawColumnCellStandard(Painter, celda.rect, campo, texto, actual);
        Painter->restore();
    }

private:
    QPointer<fw::ui::TDBGrid> grid_;
};

// The object that publishes the handler, from Sender up (a menu entry, its
// menu, the grid or form it belongs to).
QObject* PublicadorDe(QObject* Sender, const QString& Manejador)
{
    for (QObject* o = Sender; o; o = o->parent())
        if (fw::ui::ExisteMetodo(o, Manejador))
            return o;
    return nullptr;
}

} // namespace geneinicManejadores

using namespace geneinicManejadores;

// ------------------------------------------------------------ save and delete

void TfGENEINIC::DataSetAfterPostStandard(TDataSet& DataSet)
{
    UltimaActividad = QDateTime::currentDateTime();
    // The invoice form asks for both itself, and the general database
    // keeps neither user fields nor responsibility.
    if (DataSet.parent() && DataSet.parent()->objectName() == QLatin1String("fFACTFAC3"))
        return;
    auto* tabla = qobject_cast<TZRBTable*>(&DataSet);
    if (tabla) {
        if (EsTablaGeneralManejadores(*this, *tabla))
            return;
    } else if (auto* consulta = qobject_cast<TZRBQuery*>(&DataSet)) {
        QString nombre;
        NombreTablaSentencia(consulta->SQLText(), nombre);
        if (!nombre.isEmpty() && EsTablaBaseDatosGeneral(nombre))
            return;
    }

    if (ParametroGeneralManejadores(QStringLiteral("SolicitarCamposUsuario")) == QLatin1String("SI")) {
        if (VisorCamposUsuarioRegistro)
            VisorCamposUsuarioRegistro(DataSet);
        else
            VisualizarCamposUsuarioRegistro(&DataSet);
    }

    if (!tabla || !ModuloDatos || !TModuloDatos::ResponsabilidadDocumentalActivada())
        return;
    // A responsibility row keys the record by its key values joined by "|",
    // stored with or without a final "|".
    const QString clave = ModuloDatos->TextoClaveRegistro(tabla, QStringLiteral("|"), false);
    const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT NombreTabla FROM RESPDOC WHERE NombreTabla = ? AND (ClaveTabla = ? OR ClaveTabla = ?)"
                       " ORDER BY NombreTabla, ClaveTabla LIMIT 1"),
        QStringLiteral("Database"), QString(),
        {ModuloDatos->NombreTablaOriginal(tabla->TableName()), clave + QLatin1Char('|'), clave});
    if (!SinFilasManejadores(r))
        return;
    if (VisorResponsabilidadDocumental)
        VisorResponsabilidadDocumental(DataSet);
    else
        VisualizarResponsabilidadDocumental(tabla);
}

void TfGENEINIC::DataSetBeforeDeleteStandard(TDataSet& DataSet)
{
    UltimaActividad = QDateTime::currentDateTime();
    auto* tabla = qobject_cast<TZRBTable*>(&DataSet);
    if (!tabla || !ModuloDatos || EsTablaGeneralManejadores(*this, *tabla))
        return;
    const QString nombre = ModuloDatos->NombreTablaOriginal(tabla->TableName());
    const QString control = GetControlImpresionEfectivo(nombre);
    if (control == kNinguno)
        return;
    const QString clave = ModuloDatos->TextoClaveRegistro(tabla, QStringLiteral("|"), false);
    const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT CTRLIMPR.Id FROM CTRLIMPR WHERE CTRLIMPR.NombreTabla = ? AND CTRLIMPR.ClaveRegistro = ?")
            + kOrdenImpresiones,
        QStringLiteral("Database"), QString(), {nombre, clave});
    if (SinFilasManejadores(r))
        return; // never printed
    if (control.contains(QLatin1String("Bloqueo"))) {
        MensajeAviso(QStringLiteral("¡El documento actual no puede ser eliminado porque ha sido impreso previamente!"));
        fw::dataset::Abort();
    }
    if (control.contains(QLatin1String("Advertencia"))) {
        QString respuesta;
        MensajeConfirmacion(
            QStringLiteral("¡El documento actual ha sido impreso previamente! ¿Está seguro de que desea eliminarlo?"),
            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            fw::dataset::Abort();
    }
}

void TfGENEINIC::EliminarRegistroStandard(TDataSet& DataSet)
{
    auto* tabla = qobject_cast<TZRBTable*>(&DataSet);
    if (!tabla || !ModuloDatos || EsTablaGeneralManejadores(*this, *tabla) || !DataSet.Active()
        || DataSet.State() == TDataSetState::dsInsert || DataSet.IsEmpty()) {
        DataSet.Delete(); // cancels an insert; an empty dataset raises its own error
        return;
    }
    // The record is deleted as it is stored, whatever an edit changed.
    if (DataSet.State() == TDataSetState::dsEdit)
        DataSet.Cancel();

    // The delete and its associated rows run together; a refusal of one of
    // the table's before-delete handlers is told apart from a failure.
    bool rechazado = false;
    const auto previo = tabla->BeforeDelete;
    tabla->BeforeDelete = [&rechazado, previo](TDataSet& Datos) {
        try {
            if (previo)
                previo(Datos);
        } catch (const fw::dataset::EAbort&) {
            rechazado = true;
            throw;
        }
    };
    bool eliminado = false;
    try {
        eliminado = ModuloDatos->EliminarRegistroYAsociados(tabla);
    } catch (...) {
        tabla->BeforeDelete = previo;
        throw;
    }
    tabla->BeforeDelete = previo;
    if (eliminado)
        return;
    if (rechazado)
        fw::dataset::Abort();
    throw fw::dataset::TDataSetError(TextoRegistroNoEliminable());
}

QString TfGENEINIC::GetControlImpresionEfectivo(const QString& NombreTabla)
{
    // One rule for the print run and the delete check.
    return fw::impresion::ControlImpresionEfectivo(NombreTabla);
}

void TfGENEINIC::TablaAfterScroll(TDataSet& DataSet)
{
    if (!TModuloDatos::FormActivado(QStringLiteral("fGENEDOCE")))
        return;
    QObject* propietario = DataSet.parent();
    if (!propietario)
        return;
    try {
        fw::ui::InvocarMetodo(propietario, QStringLiteral("DocumentacionElectronica1Click"),
                              fw::ui::BuscarHijo(propietario, QStringLiteral("DocumentacionElectronica1")));
    } catch (const std::exception&) {
        // Following the record is a courtesy: moving must not fail for it.
        fw::dataset::FalloTolerado("following the record with its electronic documents");
    }
}

// ------------------------------------------------------------ grids and fields

bool TfGENEINIC::FiltrarRegistrosporValorClick(QObject* Sender, fw::ui::TDBGrid* DBGrid, const QString& Opciones)
{
    TDataSet* ds = DBGrid && DBGrid->DataSource() ? DBGrid->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active() || EstaEditando(*ds))
        return false;

    const QString entrada = Sender ? Sender->objectName() : QString();
    QString operador, pregunta;
    if (entrada == QLatin1String("FiltrarRegistrosporValorIgualA")) {
        operador = QStringLiteral("=");
        pregunta = QStringLiteral("Introduzca el valor del campo ");
    } else if (entrada == QLatin1String("FiltrarRegistrosporContieneA")) {
        operador = QStringLiteral("LIKE");
        pregunta = QStringLiteral("Introduzca un valor contenido en el campo ");
    } else if (entrada == QLatin1String("FiltrarRegistrosporValorDesde")) {
        operador = QStringLiteral(">=");
        pregunta = QStringLiteral("Introduzca el valor Desde ");
    } else {
        operador = QStringLiteral("<=");
        pregunta = QStringLiteral("Introduzca el valor Hasta ");
    }

    // The field: the one named by the caller, else the current cell's; a
    // grid without a current cell lets the user choose among its columns.
    TField* campo = nullptr;
    if (Opciones.contains(QLatin1String("Campo="))) {
        QString nombre;
        TextoEntre(Opciones, QStringLiteral("Campo="), QStringLiteral(","), nombre);
        campo = ds->FindField(nombre.trimmed());
    } else if (!DBGrid->currentIndex().isValid()) {
        QString lista;
        ListaCamposDBGrid(DBGrid, lista);
        lista.remove(QStringLiteral("GENEMLISLinea,"));
        lista.replace(QLatin1Char(','), QStringLiteral("\r\n"));
        const QString elegido =
            SeleccionOpciones(QStringLiteral("Titulo=Seleccione el campo\r\nFormato=0,0,400,0"), lista).trimmed();
        if (elegido.isEmpty())
            return false;
        campo = CampoColumnaDBGrid(DBGrid, elegido);
    } else {
        campo = DBGrid->CampoDeColumna(DBGrid->currentIndex().column());
    }
    if (!campo || campo->Calculated())
        return false;
    if (operador == QLatin1String("LIKE") && campo->DataType() != TColumnKind::Text
        && campo->DataType() != TColumnKind::Memo)
        return false;

    QString valor = campo->DisplayText();
    QString abreviado;
    AbreviarNombre(campo->FieldName(), 1, abreviado);
    MensajePedirDato(pregunta + abreviado, valor);
    if (valor.isEmpty())
        return false;

    try {
        AplicarCondicionFiltro(*ds, CondicionFiltroValor(*campo, operador, valor));
    } catch (const fw::dataset::EAbort&) {
        return false;
    } catch (const std::exception& e) {
        MensajeAviso(QStringLiteral("¡No ha sido posible filtrar registros! Motivo: ") + fw::ui::TextoDeExcepcion(e));
        return false;
    }
    return true;
}

void TfGENEINIC::FiltrarRegistrosporContieneAClick(QObject* Sender)
{
    const QString manejador = QStringLiteral("FiltrarRegistrosporValorClick");
    QObject* form = PublicadorDe(Sender, manejador);
    if (!form)
        return;
    try {
        fw::ui::InvocarMetodo(form, manejador, Sender);
    } catch (const std::exception&) {
        GestionExcepciones(form, std::current_exception());
    }
}

bool TfGENEINIC::DBGridDrawColumnCellStandard(QPainter* Canvas, const QRect& Rect, const TField* Campo,
                                              const QString& TextoCelda, const QColor& ColorActual)
{
    if (!Canvas || !Campo || Campo->DataType() != TColumnKind::Memo)
        return false;
    const bool conTexto = !TextoCelda.isEmpty();
    Canvas->save();
    Canvas->setClipRect(Rect, Qt::IntersectClip);
    Canvas->setPen(conTexto ? GetBetterColor(QColor(255, 0, 0)) : ColorActual);
    const QFontMetrics medidas(Canvas->font());
    Canvas->drawText(QPoint(Rect.left(), Rect.top() + 2 + medidas.ascent()),
                     conTexto ? QStringLiteral(" ->") : QStringLiteral(" ..."));
    Canvas->restore();
    return true;
}

void TfGENEINIC::AsignarDBGridDrawColumnCellStandard(fw::ui::TDBGrid* Grid)
{
    if (!Grid || dynamic_cast<TDelegadoMemosRejilla*>(Grid->itemDelegate()))
        return;
    Grid->setItemDelegate(new TDelegadoMemosRejilla(Grid, Grid->itemDelegate()));
}

void TfGENEINIC::OnGetTextFloat(TField& Sender, QString& Text, bool /*DisplayText*/)
{
    long double valor = Sender.AsFloat();
    if (!std::isfinite(static_cast<double>(valor)))
        valor = 0;
    Text =
        fw::FormatearConPlantilla(valor, Sender.DisplayFormat.isEmpty() ? PlantillaNumerica(0) : Sender.DisplayFormat);
}

// ------------------------------------------------------------ forms

void TfGENEINIC::FormCloseQueryStandard(QObject* Sender, bool& CanClose)
{
    if (!Sender)
        return;
    QList<TDataSet*> editando;
    QString lista;
    for (TDataSet* ds : Sender->findChildren<TDataSet*>())
        if (EstaEditando(*ds)) {
            editando << ds;
            lista += ds->objectName() + QStringLiteral(", ");
        }
    if (!editando.isEmpty()) {
        const auto* ventana = qobject_cast<const QWidget*>(Sender);
        QString respuesta;
        // The idle end asks nobody: what was not confirmed is cancelled.
        if (CierrePorInactividad)
            respuesta = QStringLiteral("SI");
        else
            MensajeConfirmacion(
                QStringLiteral("Hay registros de ") + (ventana ? ventana->windowTitle() : QString())
                    + QStringLiteral(" (") + lista + QStringLiteral(") ")
                    + QStringLiteral(" cuya grabación no ha sido confirmada. ¿Desea cancelar la grabación?"),
                QStringLiteral("NO"), respuesta);
        for (TDataSet* ds : editando) {
            if (!EstaEditando(*ds))
                continue; // finished meanwhile by the post of its master
            try {
                // A row whose first field is empty was never begun: it would
                // not post, and it is no one's work to keep.
                // A new numbered row is saved as its save button saves it:
                // a number taken meanwhile moves on to the next free one.
                if (respuesta == QLatin1String("SI") || PrimerCampoVacio(*ds))
                    ds->Cancel();
                else if (ModuloDatos)
                    ModuloDatos->GrabarRegistroPendiente(ds);
                else
                    ds->Post();
            } catch (const std::exception&) {
                // The row stays as the user left it, the form open to mend it.
                CanClose = false;
                GestionExcepciones(Sender, std::current_exception());
                return;
            }
        }
    }
    if (!CanClose)
        return;
    // The context-menu pieces the set-up made go with the form.
    for (const char* nombre : {"pbContextMenuPanelControl", "PanelPopupMainMenu1", "PopupMainMenu1"})
        if (QObject* c = fw::ui::BuscarHijo(Sender, QLatin1String(nombre)); c && c != Sender)
            c->deleteLater();
}

// ------------------------------------------------------------ listings

void TfGENEINIC::PageHeaderBeforePrint(TCabeceraListado& Sender, bool& PrintBand)
{
    Q_UNUSED(PrintBand);
    if (!Sender.MemoRestricciones.isEmpty() && !Sender.MemoRestricciones.contains(kTituloRestricciones))
        Sender.MemoRestricciones = kTituloRestricciones + Sender.MemoRestricciones;
    const int linea = ::ScaleValue(15);
    const int caracteresLinea = Sender.Apaisado ? 240 : 150;
    int alto = linea * (static_cast<int>(Sender.MemoRestricciones.size()) / caracteresLinea + 1);
    if (alto <= linea)
        alto = ::ScaleValue(30);
    Sender.MemoRestriccionesHeight = alto;

    auto topDiseno = [this](const QString& Nombre) {
        QString valor;
        ValorParametro(Nombre, PosicionesEtiquetasCabecera, valor);
        return valor.trimmed().toInt(); // 0 when missing
    };
    if (ImprimirRestricciones && !Sender.MemoRestricciones.isEmpty()) {
        Sender.MemoRestriccionesEnabled = true;
        Sender.Height = alto + AlturaCabeceraBase;
        for (TEtiquetaCabecera& e : Sender.Etiquetas)
            if (e.Nombre != QLatin1String("TituloNombreEmpresa"))
                e.Top = topDiseno(e.Nombre) + alto;
    } else {
        Sender.MemoRestriccionesEnabled = false;
        Sender.Height = AlturaCabeceraBase;
        for (TEtiquetaCabecera& e : Sender.Etiquetas)
            e.Top = topDiseno(e.Nombre);
    }
    // The restrictions go on the first page only.
    ImprimirRestricciones = false;
}

// ------------------------------------------------------------ trees

QString TfGENEINIC::DesarrolloCompletoNodo(const QTreeWidgetItem* Nodo)
{
    QStringList partes;
    for (const QTreeWidgetItem* n = Nodo; n; n = n->parent())
        partes.prepend(n->text(0));
    return partes.join(QLatin1Char('\\'));
}

QTreeWidgetItem* TfGENEINIC::GetNodoTreeView(const QTreeWidget* TreeView, const QString& Texto)
{
    if (!TreeView)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(TreeView)); *it; ++it)
        if ((*it)->text(0) == Texto)
            return *it;
    return nullptr;
}
