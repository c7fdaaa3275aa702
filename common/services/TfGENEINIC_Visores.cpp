// What the common services tell the user about the current record of any
// form: its fields (Ctrl+Z), its user-defined fields for editing
// (Ctrl+numpad plus and the after-post prompt) and its access history
// (Ctrl+A, from REGACCES, which the data layer writes beside every change).
#include "common/services/TfGENEINIC.h"

#include "common/dialogs/TfGENEVLIS.h"
#include "common/services/Aspecto.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>

#include <memory>

using fw::dataset::TDataSet;
using fw::dataset::TField;
using fw::db::TColumnKind;

namespace geneinicVisores {

// Besides ending the rows of the history text, the pair is the first thing EnUnaLinea looks for,
// so it counts as one line break.
const QString kCRLF = QStringLiteral("\r\n");
// Stands between a memo's field name and its text in ListaCamposMemo.
const QChar kSeparadorMemo = QChar(0x00FF);

// Both conditions are needed: a text column with HORA in its name is shown as it is, and a date
// column without it keeps its date. The name is compared in capitals, so "HoraAlta" counts too.
bool EsCampoHora(const TField& Campo)
{
    return Campo.DataType() == TColumnKind::DateTime && Campo.FieldName().toUpper().contains(QLatin1String("HORA"));
}

// A dataset that a data module owns serves the program, not a form.
bool EsDeModuloDatos(const TDataSet& DataSet)
{
    // A dataset without a parent passes as a form's, because qobject_cast of a null pointer gives
    // null.
    const QObject* duenio = DataSet.parent();
    return qobject_cast<const TModuloDatos*>(duenio) || qobject_cast<const TModuloDatosModulo*>(duenio);
}

bool CampoOcultoVisores(const QString& Nombre)
{
    // Until ModuloDatos exists no field is hidden.
    return ModuloDatos && ModuloDatos->EsCampoNoVisibleUsuarioActual(Nombre);
}

// The table behind a dataset: a keyed table's own, a query's main table.
QString TablaDeDataSet(TDataSet& DataSet, QString* NombreDatabase = nullptr)
{
    if (auto* tabla = qobject_cast<TZRBTable*>(&DataSet)) {
        if (NombreDatabase)
            *NombreDatabase = tabla->DatabaseName();
        return tabla->TableName();
    }
    if (auto* consulta = qobject_cast<TZRBQuery*>(&DataSet)) {
        if (NombreDatabase)
            *NombreDatabase = consulta->DatabaseName();
        QString nombre;
        NombreTablaSentencia(consulta->SQLText(), nombre);
        return nombre;
    }
    // For other kinds of dataset the name is empty and NombreDatabase keeps what it had; callers
    // must test the name before using the database.
    return QString();
}

QString SinPropietario(const QString& Nombre)
{
    // The last dotted part is kept, so "DBO.LPEDIDO" gives "LPEDIDO", and a name without a dot
    // comes back whole.
    return Nombre.section(QLatin1Char('.'), -1).trimmed();
}

// Line breaks of a value shown on one line.
QString EnUnaLinea(QString Texto, const QString& Sustituto)
{
    // The pair goes first: with the single characters first, "a\r\nb" would get two substitutes
    // instead of one.
    Texto.replace(kCRLF, Sustituto);
    Texto.replace(QLatin1Char('\n'), Sustituto);
    Texto.replace(QLatin1Char('\r'), Sustituto);
    return Texto;
}

// The user-field editor's record is found by the primary key's values,
// taken from the form's dataset by name.
bool LocalizarRegistroUsuario(TZRBTable& Privada, TDataSet& Tabla)
{
    // The first index entry carries the primary key after its "=": from "X=EJERCICIO|NUMERO" come
    // the fields EJERCICIO and NUMERO. With no indices value(0) is an empty string, no field
    // results and the search fails.
    const QString primaria = Privada.ListaCamposIndices().value(0).section(QLatin1Char('='), 1);
    const QStringList campos = primaria.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (campos.isEmpty())
        return false;
    // Values are gathered in the order in which the key lists its fields. If the form's dataset
    // lacks one of them the search is given up, so FindKey is never tried with part of a key.
    QVariantList valores;
    for (const QString& campo : campos) {
        const TField* f = Tabla.FindField(campo);
        if (!f)
            return false;
        valores << f->Value();
    }
    return Privada.FindKey(valores);
}

} // namespace geneinicVisores

using namespace geneinicVisores;

// Shows the current record read-only: each field becomes a row for the viewer, and the dialog's
// result is ignored because nothing is written back.
void TfGENEINIC::VisualizarCamposRegistro(TDataSet* Tabla)
{
    if (!Tabla)
        return;
    // Only a keyed table is read again; a query shows the values it already holds.
    if (auto* tabla = qobject_cast<TZRBTable*>(Tabla))
        tabla->Refresh(); // never throws; a failure leaves the rows read
    // The mode is shared by all viewers and not a member of one, so it has to be set before the
    // constructor runs.
    TfGENEVLIS::ModoVisorCampos() = TfGENEVLIS::ModoVisorCamposRegistro();
    TfGENEVLIS visor(this, VentanaPrincipalAspecto());
    QList<TFilaVisorCampos> filas;
    QStringList memos;
    for (TField* campo : Tabla->Fields()) {
        if (CampoOcultoVisores(campo->FieldName())) {
            // A hidden field keeps its row, empty.
            filas.append({QString(), QString(), true});
            continue;
        }
        QString valor;
        // The null test comes first so that an empty field shows nothing rather than a time of
        // day.
        if (EsCampoHora(*campo))
            valor = campo->IsNull() ? QString() : fw::HoraRegional(campo->AsDateTime().time());
        else
            valor = EnUnaLinea(campo->AsString(), QStringLiteral(" "));
        // A memo travels twice: its row has spaces for line breaks, while this entry marks them
        // with "·". A memo OBS holding "a\r\nb" gives the row value "a b" and an entry with OBS,
        // the separator and "a·b".
        if (campo->DataType() == TColumnKind::Memo)
            memos << campo->FieldName() + kSeparadorMemo + EnUnaLinea(campo->AsString(), QStringLiteral("·"));
        filas.append({campo->FieldName(), valor, false});
    }
    visor.Opciones = QStringLiteral("RespetarNombresCampos");
    visor.ListaCamposMemo = memos;
    visor.CargarFilas(filas);
    visor.ShowModal();
}

// Edits the user fields through a second table object placed on the same record, so the form's own
// dataset is neither moved nor put into edit. CAMPOUSR says which fields to show and how; the
// accepted values are then written field by field and posted once.
void TfGENEINIC::VisualizarCamposUsuarioRegistro(TDataSet* Tabla)
{
    if (!Tabla || EsDeModuloDatos(*Tabla))
        return;
    QString database;
    const QString nombreTabla = TablaDeDataSet(*Tabla, &database);
    if (nombreTabla.isEmpty() || !ModuloDatos)
        return;
    // The lines a receipt or a delivery note takes from an order are the
    // order's: their user fields are entered there.
    const QString formulario = Tabla->parent() ? Tabla->parent()->objectName() : QString();
    // The owner is taken off because both the order line tests below and the names in CAMPOUSR are
    // compared with the bare table name.
    const QString sinPropietario = SinPropietario(nombreTabla);
    if ((formulario == QLatin1String("fCCOMRECE")
         && sinPropietario.compare(QLatin1String("LPEDIDOC"), Qt::CaseInsensitive) == 0)
        || (formulario == QLatin1String("fFACTALBA")
            && sinPropietario.compare(QLatin1String("LPEDIDO"), Qt::CaseInsensitive) == 0))
        return;

    // The unique_ptr frees the table at every return below, without waiting for the form to be
    // destroyed.
    auto privada = std::make_unique<TZRBTable>(this);
    privada->SetDatabaseName(database);
    privada->SetTableName(ModuloDatos->NombreTablaReal(nombreTabla));
    // The order matters: the table is opened first, and the record is looked for only if that
    // worked. A record that is not found, such as one not yet posted, ends the call without a
    // message.
    if (!AperturaTablaOK(privada.get()) || !LocalizarRegistroUsuario(*privada, *Tabla))
        return;

    auto campos = std::make_unique<TZRBTable>(this);
    campos->SetDatabaseName(QStringLiteral("DatabaseGeneral"));
    campos->SetTableName(QStringLiteral("CAMPOUSR"));
    // This index order is what puts the viewer's rows in OrdenCampo order, with the field name
    // deciding between equals.
    campos->SetIndexFieldNames(QStringLiteral("NombreTabla;OrdenCampo;NombreCampo"));
    if (!AperturaTablaOK(campos.get()))
        return;

    QList<TFilaVisorCampos> filas;
    QStringList conexiones;
    // The whole of CAMPOUSR is walked and filtered here, so that blanks around the table name and
    // differences of case do not lose a field.
    for (campos->First(); !campos->Eof(); campos->Next()) {
        if (campos->FieldByName(QStringLiteral("NombreTabla"))
                ->AsString()
                .trimmed()
                .compare(sinPropietario, Qt::CaseInsensitive)
            != 0)
            continue;
        const QString nombre = campos->FieldByName(QStringLiteral("NombreCampo"))->AsString().trimmed();
        if (nombre.isEmpty() || CampoOcultoVisores(nombre))
            continue;
        const TField* campo = privada->FindField(nombre);
        if (!campo)
            continue; // a user field the table does not hold is left out
        // The format follows the type declared in CAMPOUSR, not the column's: "Fecha" with HORA in
        // the name shows the time, "Numerico" uses the template for that field name, and the rest
        // is plain text.
        const QString tipo = campos->FieldByName(QStringLiteral("TipoCampo"))->AsString().trimmed();
        QString valor;
        if (tipo == QLatin1String("Fecha") && nombre.toUpper().contains(QLatin1String("HORA")))
            valor = campo->IsNull() ? QString() : fw::HoraRegional(campo->AsDateTime().time());
        else if (tipo == QLatin1String("Numerico"))
            valor = fw::FormatearConPlantilla(campo->AsFloat(), ReasignaPlantilla(nombre));
        else
            valor = campo->AsString();
        filas.append({nombre, valor, false});
        // Links the field to the table it takes its values from: CLIENTES for the field CODCLI
        // gives "CLIENTES>CODCLI>>NoValidar".
        const QString conexion = campos->FieldByName(QStringLiteral("NombreTablaConexion"))->AsString().trimmed();
        if (!conexion.isEmpty())
            conexiones << conexion + QLatin1Char('>') + nombre + QStringLiteral(">>NoValidar");
    }
    campos->Close();
    if (filas.isEmpty())
        return;

    TfGENEVLIS::ModoVisorCampos() = TfGENEVLIS::ModoVisorCamposUsuario();
    TfGENEVLIS visor(this, VentanaPrincipalAspecto());
    visor.Opciones = QStringLiteral("RespetarNombresCampos");
    visor.ListaTablasConexion = conexiones;
    visor.CargarFilas(filas);
    // Edit comes only after the user accepts, so the record is not held in edit while the dialog
    // is open. The private table stays open on the record meanwhile.
    if (visor.ShowModal() != TfGENEVLIS::mrOk)
        return;

    const QString imposible =
        QStringLiteral("¡Imposible modificar el registro. Es posible que esté siendo modificado por otro usuario.!");
    try {
        privada->Edit();
    } catch (const std::exception&) {
        MensajeAviso(imposible);
        return;
    }
    // Numbers may be shown with thousands separators, which are removed before they are stored:
    // with "." as separator, "1.234,5" becomes "1234,5".
    const QChar miles = fw::AjustesRegionales().SeparadorMiles;
    for (int fila = 0; fila < visor.Filas(); ++fila) {
        const QString nombre = visor.Nombre(fila);
        QString texto = visor.Valor(fila);
        // The try is inside the loop, so a rejected value is reported and the remaining fields are
        // still assigned and posted. The message quotes the viewer's text, not the copy without
        // separators.
        try {
            TField* campo = privada->FieldByName(nombre);
            if (campo->DataType() == TColumnKind::Float || campo->DataType() == TColumnKind::Decimal)
                texto.remove(miles);
            campo->SetAsString(texto);
        } catch (const std::exception&) {
            QString abreviado;
            AbreviarNombre(nombre, 1, abreviado);
            MensajeAviso(QStringLiteral("¡El valor ") + abreviado + QStringLiteral(" = ") + visor.Valor(fila)
                         + QStringLiteral(" es incorrecto!"));
        }
    }
    try {
        privada->Post();
    } catch (const std::exception&) {
        // A failed Post leaves the table in edit, so the changes are dropped before the user is
        // told.
        privada->Cancel();
        MensajeAviso(imposible);
    }
}

// Turns the record's REGACCES rows into the delimited text of a read-only list. It does nothing
// unless access logging is switched on.
void TfGENEINIC::VisualizarHistorialRegistroAccesos(TDataSet* Tabla)
{
    if (!Tabla || !ConfiguracionAplicacion().RegistroAccesosActivado || EsDeModuloDatos(*Tabla) || !ModuloDatos)
        return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const QString nombreTabla = SinPropietario(TablaDeDataSet(*Tabla));
    // The record's key by the one key text builder; rows are kept with or
    // without the trailing "|".
    const QString k1 = ModuloDatos->TextoClaveRegistro(Tabla, QStringLiteral("|"), true);
    const QString k2 = k1.left(k1.size() - 1);
    // The three values are bound in the order of the question marks, so quotes inside a key need
    // no escaping. IdRegistro puts the latest first among entries with the same date.
    const QList<QVariantList> filas =
        ModuloDatos->FilasSentencia(QStringLiteral("SELECT CodigoUsuario, Fecha, Accion, Datos FROM REGACCES"
                                                   " WHERE NombreTabla = ? AND (ClaveTabla = ? OR ClaveTabla = ?)"
                                                   " ORDER BY Fecha DESC, IdRegistro DESC"),
                                    {nombreTabla, k1, k2});
    QString datos;
    for (const QVariantList& fila : filas) {
        // "|" separates the columns of the list text, so the user is cut at the first one and
        // those inside Datos become "·"; otherwise the later columns would shift.
        const QString usuario = fila.value(0).toString().section(QLatin1Char('|'), 0, 0);
        const QDateTime fecha = fila.value(1).toDateTime();
        QString detalle = EnUnaLinea(fila.value(3).toString(), QStringLiteral(" "));
        detalle.replace(QLatin1Char('|'), QStringLiteral("·"));
        // An invalid date leaves its column empty but keeps the separators, so the row still has
        // four columns.
        datos += usuario + QLatin1Char('|') + (fecha.isValid() ? fw::FechaHoraRegional(fecha) : QString())
                 + QLatin1Char('|') + fila.value(2).toString() + QLatin1Char('|') + detalle + kCRLF;
    }
    // NumeroCampos and DefinicionCampos must agree with the four columns built above, in the same
    // order. Fecha is declared as a string because it is already formatted.
    const QString parametros = QStringLiteral("Titulo=Historial de Accesos al Registro: ") + nombreTabla
                               + QStringLiteral(" - ") + k1 + kCRLF + QStringLiteral("Formato=0,0,430,0;") + kCRLF
                               + QStringLiteral("NumeroCampos=4") + kCRLF
                               + QStringLiteral("Modo=Consulta,Sin Seleccion") + kCRLF
                               + QStringLiteral("DefinicionCampos=CodigoUsuario,ftString,20;Fecha,ftString,20;"
                                                "Accion,ftString,20;Datos,ftMemo,10")
                               + kCRLF + QStringLiteral("Modo=Consulta");
    // The wait cursor ends before the list opens, so the user does not work in it under an
    // hourglass.
    QApplication::restoreOverrideCursor();
    PuertaPantallas().MantenimientoLista(parametros, datos);
}
