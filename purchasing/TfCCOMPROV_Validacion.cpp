// The supplier master: the checks of a supplier before it is saved and as
// its fields are left, the proposal and creation of its ledger account in
// the company that keeps it, and its bank details (CCC, IBAN and BIC).
#include "purchasing/TfCCOMPROV.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Bancos.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"
#include "platform/widgets/TDBEdit.h"

#include <QToolButton>

using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfCComProvValidacion {

const QString kNoExistePais = QStringLiteral("¡ No existe el Código de País !");
const QString kDiaPagoRango = QStringLiteral("¡ El dia de pago debe estar entre 0 y 31 !");
const QString kCCCNoValida = QStringLiteral("¡La CCC (Entidad-Sucursal-DC-Numero de Cuenta) no es válida!");
const QString kPreguntaEmpresa =
    QStringLiteral("Introduzca el Código de Empresa a la que pertenece la Cuenta Contable: ");
const QString kPreguntaEntidad = QStringLiteral("No existe la Entidad/Sucursal Bancaria. ¿Desea crearla ahora?");
const QString kCIFRepetido =
    QStringLiteral("¡ Ya existe un Proveedor con este CIF !. ¿ Quieres continuar de todas maneras ?");

// The purchasing documents that carry a supplier's code, with the name
// each kind goes by.
struct TDocumentoProveedor {
    // The name goes into the statements as plain text, since a table name cannot be a bound value,
    // so it must stay a fixed identifier of this list. Each table named here also needs a
    // CodigoProveedor column.
    const char* Tabla;
    const char* Nombre;
};
// DocumentosDelProveedor and MayorCodigoEnDocumentos both walk this list, so one new entry adds a
// kind of document to the count per supplier and to the search for the highest code in use.
const TDocumentoProveedor kDocumentosProveedor[] = {
    {"PEDIDOC", "Pedidos"},
    {"ENTRADA", "Registros de Entrada"},
    {"FACTURAC", "Facturas"},
    {"OFERTAP", "Ofertas de Proveedor"},
    {"SOLICTD", "Solicitudes de Oferta"},
    {"SOLIMAT", "Solicitudes de Material"},
};

// The company connection of the supplier table.
fw::db::TDbConnection* ConexionProveedores(const TZRBTable* Tabla)
{
    // Gives null for a missing table, a table without a database and a database that is not
    // connected; the callers test for it before asking anything.
    TZRBDatabase* base = Tabla ? Tabla->Connection() : nullptr;
    return base && base->Connected() ? base->Conexion() : nullptr;
}

bool EnEdicion(const fw::dataset::TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

// The first value of a statement on the company connection, bound; invalid
// when there is no row or the statement failed (told by the data module).
QVariant PrimerValor(QObject* Propietario, const QString& Sentencia, const QVariantList& Valores,
                     const QString& Modo = QStringLiteral("Silencio"))
{
    if (!ModuloDatos)
        return QVariant();
    // Callers that test existence look at isValid() and not at the value, so the first column
    // asked for only has to be one the row has.
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(Sentencia, Valores, Modo, Propietario);
    return filas.isEmpty() ? QVariant() : filas.first().value(0);
}

} // namespace tfCComProvValidacion

using namespace tfCComProvValidacion;

// Adds its meaning to a code: "3" gives "3 - Pasaporte". An empty text, one that is not a number
// and a number outside 1 to 6 come back unchanged.
QString TfCCOMPROV::TextoClaveIdPaisResidencia(const QString& Codigo)
{
    // The position in the list is the code itself; the empty text at position 0 only makes code 1
    // fall on " - NIF". A new meaning also needs the upper limit of the test below raised.
    static const QStringList significados = {QString(),
                                             QStringLiteral(" - NIF"),
                                             QStringLiteral(" - NIF Intracomunitario"),
                                             QStringLiteral(" - Pasaporte"),
                                             QStringLiteral(" - Doc. Oficial de Identificación"),
                                             QStringLiteral(" - Certificado de Residencia Fiscal"),
                                             QStringLiteral(" - Otro Documento")};
    bool ok = false;
    const int n = Codigo.toInt(&ok);
    return ok && n >= 1 && n <= 6 ? Codigo + significados.at(n) : Codigo;
}

// Origen chooses the checks: a control runs only the blocks that list it, and null runs them all
// except the one of the bank entity, which needs one of its own two controls. A failed block does
// not stop the later ones, so several messages can follow each other; the result is false if any
// of them refused.
bool TfCCOMPROV::ValidarDatosProveedor(QObject* Origen)
{
    // Cancelling has to work with wrong data in the fields, so nothing is checked or asked once
    // the focus is on that button.
    if (ActiveControl() == pbCancelar)
        return true;
    // With the supplier at rest there is only a row of HomoArti left to check, and only while
    // HomoProv is not being edited as well.
    if (!EnEdicion(Table1))
        return EnEdicion(HomoArti) && !EnEdicion(HomoProv) ? ValidarArticuloHomologado() : true;
    bool resultado = true;
    auto para = [Origen](std::initializer_list<QObject*> Controles) {
        if (!Origen)
            return true;
        for (QObject* c : Controles)
            if (c == Origen)
                return true;
        return false;
    };
    // Reads the field and not the control, so an exit handler must bring the typed text into the
    // record first, as EditCodigoPaisExit does with UpdateRecord.
    auto texto = [this](const char* Campo) { return Table1->FieldByName(QLatin1String(Campo))->AsString().trimmed(); };

    // The country must exist.
    if (para({EditCodigoPais})) {
        // An empty country passes; only a code without a row in PAIS is refused.
        const QString pais = texto("CodigoPais");
        if (!pais.isEmpty()
            && !PrimerValor(this, QStringLiteral("SELECT Codigo FROM PAIS WHERE Codigo = ?"), {pais}).isValid()) {
            MensajeAviso(kNoExistePais);
            DevolverFoco(EditCodigoPais);
            resultado = false;
        }
    }

    // Payment days: each from 0 to 31, and those in use (not 0) rising.
    if (para({EditDiaPago, EditDiaPago2, EditDiaPago3})) {
        const int dias[3] = {Table1->FieldByName(QStringLiteral("DiaPago1"))->AsInteger(),
                             Table1->FieldByName(QStringLiteral("DiaPago2"))->AsInteger(),
                             Table1->FieldByName(QStringLiteral("DiaPago3"))->AsInteger()};
        bool enRango = true;
        for (const int d : dias)
            if (d < 0 || d > 31)
                enRango = false;
        // The order of the days is looked at only when all three are in range, so one mistake
        // gives one message.
        if (!enRango) {
            MensajeAviso(kDiaPagoRango);
            resultado = false;
        } else {
            // An index and not a day, so that the message can number the fields. With 10, 0 and 5
            // the second is skipped, the index stays 0, and 10 > 5 reports day 1 against day 3.
            // Equal days pass.
            int anterior = -1; // the last day in use before this one
            for (int i = 0; i < 3; ++i) {
                if (dias[i] == 0)
                    continue;
                if (anterior >= 0 && dias[anterior] > dias[i]) {
                    MensajeAviso(QStringLiteral("¡ El dia de pago %1 no puede ser mayor que el %2 !")
                                     .arg(anterior + 1)
                                     .arg(i + 1));
                    resultado = false;
                    break;
                }
                anterior = i;
            }
        }
    }

    // The ledger account, when it changed (always for a new supplier).
    if (para({EditCuentaContable}) && ModuloDatos
        && (Table1->State() == TDataSetState::dsInsert
            || ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("CuentaContable"), DatosAnteriores))) {
        // A proposal is made only for an empty field. The account is read again afterwards because
        // the proposal is written to the field, which stays empty when none could be made.
        if (texto("CuentaContable").isEmpty())
            ProponerCuentaContable();
        const QString cuenta = texto("CuentaContable");
        if (!cuenta.isEmpty()) {
            // The current company is just the suggested answer; the user may name another. Without
            // a context the suggestion is 0, which is not accepted as a company below.
            const int actual = ContextoDatos() ? ContextoDatos()->CodigoEmpresaActual() : 0;
            QString respuesta = QString::number(actual);
            MensajePedirDato(kPreguntaEmpresa, respuesta);
            bool ok = false;
            const int empresa = respuesta.trimmed().toInt(&ok);
            // Only a company that exists and that the user may enter: any
            // other answer accepts the account as typed.
            const bool conocida =
                ok && empresa != 0
                && ModuloDatos
                           ->EjecutarSentenciaSQLParametros(
                               QStringLiteral("SELECT Codigo FROM EMPRESA WHERE Codigo = ?"),
                               QStringLiteral("DatabaseGeneral"), QStringLiteral("Silenciosa"), {empresa})
                           .trimmed()
                       == QString::number(empresa)
                && ModuloDatos->AccesoEmpresaAutorizado(TModuloDatos::CodigoUsuarioActual(), empresa);
            if (conocida) {
                QString base;
                NombreBaseDatos(empresa, base);
                // The other company's tables on this same connection, by
                // its database's name.
                const QVariant digitos = PrimerValor(this,
                                                     QStringLiteral("SELECT DigitosCuentas FROM ") + base
                                                         + QStringLiteral(".PARACONT ORDER BY IdRegistro"),
                                                     {});
                // The length is compared with the setting of the chosen company: if it asks for 9
                // digits, an account of 7 characters is refused before CUENTA is searched or
                // written.
                if (cuenta.size() != digitos.toInt()) {
                    MensajeAviso(QStringLiteral("¡El número de dígitos de la cuenta contable debe ser ")
                                 + QString::number(digitos.toInt()) + QStringLiteral("!"));
                    resultado = false;
                } else if (PrimerValor(this,
                                       QStringLiteral("SELECT Codigo FROM ") + base
                                           + QStringLiteral(".CUENTA WHERE Codigo = ?"),
                                       {cuenta})
                               .isValid()) {
                    // An account that is already there is only told: no row is written and the
                    // result is not changed, so a supplier can be given an existing account.
                    MensajeAviso(QStringLiteral("La cuenta ") + cuenta + QStringLiteral(" ya existe."));
                } else {
                    // The values pair by position with the column list of the call below, 19 of
                    // each, so adding or moving one means the same change in the other. The
                    // constants go to Tipo and Actualizable; the rest is copied from the supplier.
                    QStringList valores{
                        texto("Nombre"),         QStringLiteral("Haber"), texto("RazonSocial"),  texto("Direccion"),
                        texto("CodigoPostal"),   texto("Poblacion"),      texto("Provincia"),    texto("CodigoPais"),
                        texto("Pais"),           texto("Telefono"),       texto("CIF"),          texto("CodigoEntidad"),
                        texto("CodigoSucursal"), texto("DigitosControl"), texto("NumeroCuenta"), texto("CodigoIBAN"),
                        texto("CodigoSWIFT"),    QStringLiteral("SI"),    texto("HaceIvaCaja")};
                    const bool creada = ModuloDatos->MantenerRegistroSinTabla(
                        base + QStringLiteral(".CUENTA"), cuenta,
                        QStringLiteral("Titulo;Tipo;RazonSocial;Direccion;CodigoPostal;Poblacion;Provincia;CodigoPais;"
                                       "Pais;Telefono;CIF;CodigoEntidad;CodigoSucursal;DigitosControl;NumeroCuenta;"
                                       "CodigoIBAN;CodigoSWIFT;Actualizable;HaceIVACaja"),
                        valores.join(u';'), QStringLiteral("Insertar"), QStringLiteral("Database"));
                    // Without its ledger row the account is taken off the supplier, which is then
                    // not stored pointing to an account that was not created. The check itself
                    // still passes.
                    if (!creada)
                        Table1->FieldByName(QStringLiteral("CuentaContable"))->SetAsString(QString());
                }
            }
        }
    }

    // Bank entity and branch.
    if (!ValidarEntidadSucursal(Origen))
        resultado = false;

    // The control digits of the account code only warn.
    if (para({EditNumeroCuenta})) {
        // Only leaving the account number, the last of the four parts, or the full check brings
        // this warning; leaving one of the other three does not.
        const QString ccc =
            texto("CodigoEntidad") + texto("CodigoSucursal") + texto("DigitosControl") + texto("NumeroCuenta");
        if (!CuentaBancariaValida(ccc))
            MensajeAviso(kCCCNoValida);
    }
    return resultado;
}

// Builds an account of exactly Digitos characters. The result is empty without a code, with a code
// longer than the account, or when the digits leave no room after the prefix 40.
QString TfCCOMPROV::CuentaPropuesta(const QString& Codigo, int Digitos)
{
    const int l = Codigo.size();
    if (Codigo.isEmpty() || Digitos <= 2 || l > Digitos)
        return QString();
    // A code that already fills the account is taken as the account, without a prefix.
    if (l == Digitos)
        return Codigo;
    // With 9 digits the code 123 is padded with zeros to 7 places, which gives 400000123.
    if (l < Digitos - 2)
        return QStringLiteral("40") + QStringLiteral("%1").arg(Codigo.toLongLong(), Digitos - 2, 10, QLatin1Char('0'));
    // Reached by codes one or two characters shorter than the account. With 9 digits, 1234567
    // gives 401234567, and of 12345678 the last seven are kept, giving 402345678.
    return QStringLiteral("40") + Codigo.right(Digitos - 2);
}

void TfCCOMPROV::ProponerCuentaContable()
{
    // Without the parameter row this is 0, for which CuentaPropuesta gives nothing, and the field
    // is left as it was.
    const int digitos =
        PrimerValor(this, QStringLiteral("SELECT DigitosCuentas FROM PARACONT WHERE IdRegistro = 1"), {}).toInt();
    // The code on screen goes before the one in the record, which only serves when the control is
    // empty.
    const QString codigo = EditCodigo->text().trimmed().isEmpty()
                               ? Table1->FieldByName(QStringLiteral("Codigo"))->AsString()
                               : EditCodigo->text().trimmed();
    const QString cuenta = CuentaPropuesta(codigo, digitos);
    if (!cuenta.isEmpty())
        Table1->FieldByName(QStringLiteral("CuentaContable"))->SetAsString(cuenta);
}

// False tells the caller that the focus belongs back on the field. Any origin other than the two
// bank fields, null included, passes without a question.
bool TfCCOMPROV::ValidarEntidadSucursal(QObject* Origen)
{
    if (!Origen || (Origen != EditCodigoEntidad && Origen != EditCodigoSucursal) || !ModuloDatos)
        return true;
    // Only the value NO turns the check off; an empty parameter leaves it on.
    if (ParametroGeneral(QStringLiteral("ValidarEntidadSucursal")) == QLatin1String("NO"))
        return true;
    const QString entidad = Table1->FieldByName(QStringLiteral("CodigoEntidad"))->AsString().trimmed();
    const QString sucursal = Table1->FieldByName(QStringLiteral("CodigoSucursal"))->AsString().trimmed();
    // Both parts empty means no bank and passes; with only one of them filled, the pair is still
    // searched for.
    if (entidad.isEmpty() && sucursal.isEmpty())
        return true;
    if (PrimerValor(this,
                    QStringLiteral("SELECT CodigoEntidad FROM ENTIDAD WHERE CodigoEntidad = ? AND CodigoSucursal = ?"),
                    {entidad, sucursal})
            .isValid())
        return true;
    QString respuesta;
    MensajeConfirmacion(kPreguntaEntidad, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return false;
    // The new row gets its two-part key and no values for the three descriptive columns.
    // MostrarEntidad follows whether or not the insert succeeded, and the result tells which it
    // was.
    const bool creada = ModuloDatos->MantenerRegistroSinTabla(
        QStringLiteral("ENTIDAD"), entidad + u';' + sucursal, QStringLiteral("NombreEntidad;NombreSucursal;Poblacion"),
        QString(), QStringLiteral("Insertar"), QStringLiteral("Database"));
    MostrarEntidad();
    return creada;
}

void TfCCOMPROV::EditCodigoEntidadExit(QObject* Sender)
{
    Proteger([&] {
        if (!EnEdicion(Table1))
            return;
        // The typed text must be in the field before the check, which reads the entity and the
        // branch from Table1.
        if (auto* edit = qobject_cast<fw::ui::TDBEdit*>(Sender))
            edit->UpdateRecord();
        if (!ValidarEntidadSucursal(Sender))
            if (auto* control = qobject_cast<QWidget*>(Sender))
                DevolverFoco(control);
    });
}

void TfCCOMPROV::EditCodigoPaisExit(QObject*)
{
    Proteger([this] {
        if (!EnEdicion(Table1))
            return;
        EditCodigoPais->UpdateRecord();
        // On a refusal the focus has already been sent back by the check, and the country's name
        // stays as it was.
        if (!ValidarDatosProveedor(EditCodigoPais))
            return;
        TField* pais = Table1->FieldByName(QStringLiteral("Pais"));
        // A stored supplier keeps a country name it already has, even if the code changed; a new
        // one takes the name from PAIS every time the code is left.
        if (Table1->State() != TDataSetState::dsInsert && !pais->AsString().isEmpty())
            return;
        const QString codigo = Table1->FieldByName(QStringLiteral("CodigoPais"))->AsString().trimmed();
        pais->SetAsString(
            codigo.isEmpty()
                ? QString()
                : PrimerValor(this, QStringLiteral("SELECT Nombre FROM PAIS WHERE Codigo = ?"), {codigo}).toString());
    });
}

void TfCCOMPROV::EditCIFExit(QObject*)
{
    Proteger([this] {
        if (!Table1->Active())
            return;
        // A supplier at rest is checked too, with the CIF it has stored.
        if (EnEdicion(Table1))
            EditCIF->UpdateRecord();
        const QString cif = Table1->FieldByName(QStringLiteral("CIF"))->AsString().trimmed();
        if (cif.isEmpty())
            return;
        // The supplier's own code is left out, or a stored supplier would be found as a duplicate
        // of itself.
        if (!PrimerValor(this, QStringLiteral("SELECT CIF FROM PROVEEDR WHERE CIF = ? AND Codigo <> ?"),
                         {cif, CodigoActual()})
                 .isValid())
            return;
        QString respuesta;
        MensajeConfirmacion(kCIFRepetido, QStringLiteral("NO"), respuesta);
        // Nothing is refused here: the answer only decides whether the focus goes on to the
        // contact person or back to the CIF.
        DevolverFoco(respuesta == QLatin1String("SI") ? static_cast<QWidget*>(EditPersonaContacto)
                                                      : static_cast<QWidget*>(EditCIF));
    });
}

void TfCCOMPROV::pbCalcular_IBANClick(QObject*)
{
    Proteger([this] {
        // An empty table is no obstacle while a new supplier is being entered, since its row is
        // not stored yet.
        if (!Table1->Active() || (TModuloDatos::EsTablaVacia(Table1) && Table1->State() != TDataSetState::dsInsert))
            return;
        if (!EnEdicion(Table1))
            Table1->Edit();
        // The parts are taken from the controls, so text that is typed but not yet in the record
        // counts.
        const QString entidad = EditCodigoEntidad->text().trimmed();
        const QString sucursal = EditCodigoSucursal->text().trimmed();
        const QString dc = EditDigitosControl->text().trimmed();
        const QString cuenta = EditNumeroCuenta->text().trimmed();
        // A code whose control digits fail gives no IBAN.
        if (!CuentaBancariaValida(entidad + sucursal + dc + cuenta)) {
            MensajeAviso(kCCCNoValida);
            return;
        }
        // Both codes come in one text with a bar between them, the IBAN first. If the second part
        // is missing, value(1) is empty and CodigoSWIFT is cleared.
        const QStringList partes = TModuloDatos::GetInternationalBankId(entidad, sucursal, dc, cuenta).split(u'|');
        Table1->FieldByName(QStringLiteral("CodigoIBAN"))->SetAsString(partes.value(0));
        Table1->FieldByName(QStringLiteral("CodigoSWIFT"))->SetAsString(partes.value(1));
    });
}

// ------------------------------------------------------------ documents of a supplier

bool TfCCOMPROV::DocumentosDelProveedor(int Codigo, QStringList& Documentos, QString& Motivo) const
{
    using namespace tfCComProvValidacion;
    // True means the list is complete; it is also the answer, with an empty list, when there is no
    // connection or the code is 0. False means a count failed: Motivo holds the engine's text and
    // the list only the kinds counted before it.
    Documentos.clear();
    Motivo.clear();
    fw::db::TDbConnection* c = ConexionProveedores(Table1);
    if (!c || Codigo == 0)
        return true;
    for (const TDocumentoProveedor& d : kDocumentosProveedor) {
        const QString tabla = QLatin1String(d.Tabla);
        // A company that never had a kind of document has no table of it.
        if (!c->Dialect().TableExists(*c, c->LogicalDatabase(), tabla))
            continue;
        fw::db::TDbError error;
        const QVariant n =
            c->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE CodigoProveedor = ?"),
                      {Codigo}, &error);
        if (error.Class != fw::db::TDbErrorClass::None) {
            Motivo = error.Text;
            return false;
        }
        // A kind without documents is not listed; three invoices give "Facturas (3)".
        if (n.toLongLong() > 0)
            Documentos << QLatin1String(d.Nombre) + QStringLiteral(" (") + QString::number(n.toLongLong()) + u')';
    }
    return true;
}

int TfCCOMPROV::MayorCodigoEnDocumentos() const
{
    using namespace tfCComProvValidacion;
    // Looks for the highest supplier code carried by the listed documents, whether or not PROVEEDR
    // still has that supplier. It is 0 when there is no connection or no document.
    fw::db::TDbConnection* c = ConexionProveedores(Table1);
    if (!c)
        return 0;
    qlonglong mayor = 0;
    for (const TDocumentoProveedor& d : kDocumentosProveedor) {
        const QString tabla = QLatin1String(d.Tabla);
        if (!c->Dialect().TableExists(*c, c->LogicalDatabase(), tabla))
            continue;
        // MAX over a table without rows is null, which counts as 0 here and leaves the highest so
        // far.
        const QVariant n = c->Scalar(QStringLiteral("SELECT MAX(CodigoProveedor) FROM ") + tabla);
        mayor = qMax(mayor, n.toLongLong());
    }
    // The cap lies below 2147483647, the largest 32-bit int, so the narrowing cannot overflow.
    return static_cast<int>(qMin<qlonglong>(mayor, 999999999));
}
