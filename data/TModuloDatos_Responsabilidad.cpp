// The values a record had before the user changed it, and who answers for
// a document (RESPDOC): who realised, approved and registered it.
#include "data/TModuloDatos.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos_Interno.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace moduloDatosResponsabilidad {

const QString kSeccionConfiguracion = QStringLiteral("Configuración");
// Each entry is "Nombre" followed by the name of a RESPDOC column. MirarRegistroResponsabilidad
// cuts those six letters off to reach the column with the operator's code, so a new entry must
// keep that form.
const QStringList kNombresOperarios = {QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor"),
                                       QStringLiteral("NombreRegistradoPor")};

// The part of a kept element between its first and second "=".
QString ValorElementoAnterior(const QString& Elemento)
{
    QString valor;
    ExtraerToken(1, Elemento, QStringLiteral("="), valor);
    return valor;
}

QString NombreElementoAnterior(const QString& Elemento)
{
    QString nombre;
    ExtraerToken(0, Elemento, QStringLiteral("="), nombre);
    return nombre;
}

// The key texts under which a record's row may be stored, in the order
// they are tried: rows are kept with and without a final "|".
QStringList ClavesResponsabilidad(const QString& Clave)
{
    // "12|" gives {"12", "12|"}, so the row without the bar wins when both exist; "12" gives only
    // itself.
    if (Clave.endsWith(QLatin1Char('|')))
        return {Clave.left(Clave.size() - 1), Clave};
    return {Clave};
}

} // namespace moduloDatosResponsabilidad

using namespace moduloDatosResponsabilidad;

// ------------------------------------------------------------ previous values

QVariant TModuloDatos::GuardaValoresAnterioresRegistro(TDataSet* Tabla)
{
    // A null table, or one without fields, gives a variant that holds nullptr. It is valid but is
    // no list, so HaCambiadoValorCampo answers "unchanged" for it, while an invalid variant would
    // mean "changed".
    if (!Tabla || Tabla->FieldCount() == 0)
        return QVariant::fromValue(nullptr);
    // One "name=text" element per field, in field order. HaCambiadoValorCampo finds its element by
    // that position, so leaving a field out here would shift the ones after it.
    QVariantList datos;
    for (const TField* campo : Tabla->Fields())
        datos << QVariant(campo->FieldName() + QLatin1Char('=') + TextoCampoClave(campo));
    return datos;
}

// Compares the fields named in Campos (separated by ";") with the texts kept by
// GuardaValoresAnterioresRegistro. The first difference gives true; a name that matches no field
// of the table is passed over.
bool TModuloDatos::HaCambiadoValorCampo(TDataSet* Tabla, const QString& Campos, const QVariant& DatosAnteriores)
{
    // With nothing kept, or on a record being inserted, there is no earlier state to compare with,
    // so the record counts as changed.
    if (!DatosAnteriores.isValid() || (Tabla && Tabla->State() == TDataSetState::dsInsert))
        return true;
    if (DatosAnteriores.typeId() != QMetaType::QVariantList || !Tabla)
        return false;
    const QVariantList datos = DatosAnteriores.toList();
    QStringList nombres;
    for (const QString& n : Campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        nombres << n.trimmed().toUpper();
    const QList<TField*>& campos = Tabla->Fields();
    for (int i = 0; i < campos.size(); ++i) {
        if (!nombres.contains(campos.at(i)->FieldName().toUpper()))
            continue;
        // Kept values of another structure are the caller's mistake: the
        // bounds error reaches it rather than a wrong "unchanged".
        if (i >= datos.size())
            throw fw::dataset::TDataSetError(QStringLiteral("Valores anteriores sin el campo ")
                                             + campos.at(i)->FieldName());
        // The kept text also came from TextoCampoClave, so the current value must go through the
        // same conversion; another format would report changes that never happened.
        if (TextoCampoClave(campos.at(i)) != ValorElementoAnterior(datos.at(i).toString()))
            return true;
    }
    return false;
}

// Searches by field name instead of position, so it needs no table. An empty answer means either
// that the old value was empty or that the field was not kept.
QString TModuloDatos::ValorAnteriorCampo(const QString& NombreCampo, const QVariant& DatosAnteriores)
{
    if (DatosAnteriores.typeId() != QMetaType::QVariantList)
        return QString();
    for (const QVariant& e : DatosAnteriores.toList()) {
        const QString elemento = e.toString();
        if (NombreElementoAnterior(elemento).compare(NombreCampo, Qt::CaseInsensitive) == 0)
            return ValorElementoAnterior(elemento);
    }
    return QString();
}

// ------------------------------------------------------------ responsibility

bool TModuloDatos::ResponsabilidadDocumentalActivada()
{
    // Off unless the setting says "SI": blanks around it and its case do not matter, and a missing
    // entry reads as "NO".
    return LeerValorArchivoINI(QString(), kSeccionConfiguracion, QStringLiteral("ResponsabilidadDocumentalActivada"),
                               QStringLiteral("NO"))
               .trimmed()
               .compare(QLatin1String("SI"), Qt::CaseInsensitive)
           == 0;
}

// Returns a list with one text per requested item, in the order of Campos, or an invalid variant
// when there is no row or the reading fails; the caller cannot tell those two apart.
QVariant TModuloDatos::MirarRegistroResponsabilidad(const QString& NombreTabla, const QString& ClaveTabla,
                                                    const QString& Campos)
{
    try {
        const QString tabla = NombreTablaOriginal(NombreTabla);
        const std::unique_ptr<TZRBQuery> consulta = NuevaConsultaServicios();
        TZRBQuery& q = *consulta;
        bool hallado = false;
        for (const QString& clave : ClavesResponsabilidad(ClaveTabla)) {
            // The same query object serves both key forms, so it is closed before it gets its text
            // and parameters again.
            q.Close();
            q.SetSQLText(QStringLiteral("SELECT * FROM ") + NombreTablaReal(QStringLiteral("RESPDOC"))
                         + QStringLiteral(" WHERE NombreTabla = ? AND ClaveTabla = ?"));
            q.Params = {tabla, clave};
            if (!EjecutarQuery(&q, QStringLiteral("Silencio")))
                return QVariant();
            // Leaving the loop here keeps the query on the row that was found; the fields below
            // are read from it.
            if (!q.IsEmpty()) {
                hallado = true;
                break;
            }
        }
        if (!hallado)
            return QVariant();

        QStringList items;
        // An empty Campos asks for the whole row: its own columns first, then the three operator
        // names.
        if (Campos.isEmpty())
            items = q.FieldNames() + kNombresOperarios;
        else
            items = Campos.split(QLatin1Char(';'));
        QVariantList resultado;
        for (const QString& item : std::as_const(items)) {
            int indiceNombre = -1;
            for (int i = 0; i < kNombresOperarios.size(); ++i)
                if (kNombresOperarios.at(i).compare(item.trimmed(), Qt::CaseInsensitive) == 0)
                    indiceNombre = i;
            if (indiceNombre >= 0) {
                // "NombreRealizadoPor" names the operator of "RealizadoPor".
                const TField* codigo = q.FindField(kNombresOperarios.at(indiceNombre).mid(6));
                QString nombre;
                if (codigo && !codigo->IsNull()) {
                    const QVariant fila =
                        MirarRegistroSinTabla(QStringLiteral("OPERARIO"), codigo->AsString(), QStringLiteral("Nombre"));
                    // value(0) on an empty list gives a null variant, so a code without an
                    // operator row yields an empty name instead of an error.
                    nombre = fila.toList().value(0).toString();
                }
                resultado << nombre;
            } else {
                const TField* campo = q.FindField(item.trimmed());
                // An unknown column still adds an empty text, so the answers stay aligned with the
                // requested items.
                resultado << (campo ? TextoCampoClave(campo) : QString());
            }
        }
        return resultado;
    } catch (const std::exception&) {
        return QVariant();
    }
}

// Copies who answers for one document to another, as when one is made from the other. The table
// Responsabilidad is used for both rows, so the order is fixed: find the source, copy its values
// out, then look for the target.
bool TModuloDatos::AsignaResponsabilidadDocumental(const QString& NombreTablaOrigen, const QString& ClaveTablaOrigen,
                                                   const QString& NombreTablaDestino, const QString& ClaveTablaDestino)
{
    TZRBTable* t = Responsabilidad;
    try {
        if (!t)
            throw fw::dataset::TDataSetError(QStringLiteral("RESPDOC"));
        // The module opens it at its creation; a module made without a
        // company (or a test's) opens it on the company connection now.
        if (!t->Active()) {
            if (t->TableName().isEmpty()) {
                if (TContextoDatos* sc = ContextoDatos())
                    t->SetConnection(sc->Database());
                t->SetTableName(NombreTablaReal(QStringLiteral("RESPDOC")));
            }
            if (!AbrirEIniciarTablaOK(t))
                throw fw::dataset::TDataSetError(QStringLiteral("RESPDOC"));
        }
        const QString origen = NombreTablaOriginal(NombreTablaOrigen);
        const QString destino = NombreTablaOriginal(NombreTablaDestino);
        auto buscar = [t](const QString& Tabla, const QString& Clave) {
            for (const QString& c : ClavesResponsabilidad(Clave))
                if (t->FindKey({Tabla, c}))
                    return true;
            return false;
        };
        // A source without a responsibility row has nothing to hand over; that counts as success.
        if (!buscar(origen, ClaveTablaOrigen))
            return true;
        const QStringList columnas = {QStringLiteral("RealizadoPor"), QStringLiteral("AprobadoPor"),
                                      QStringLiteral("FechaRealizacion"), QStringLiteral("FechaAprobacion"),
                                      QStringLiteral("RegistradoPor")};
        // The values are taken out now because the next search moves the same table to another
        // row.
        QVariantList valores;
        for (const QString& c : columnas)
            valores << (t->FieldByName(c)->IsNull() ? QVariant() : t->FieldByName(c)->Value());

        // An existing target row is overwritten under the key form it already has. A new one gets
        // ClaveTablaDestino as given: for "7|", if neither "7" nor "7|" is found, "7|" is stored.
        if (buscar(destino, ClaveTablaDestino)) {
            t->Edit();
        } else {
            t->Append();
            t->FieldByName(QStringLiteral("NombreTabla"))->SetAsString(destino);
            t->FieldByName(QStringLiteral("ClaveTabla"))->SetAsString(ClaveTablaDestino);
        }
        for (int i = 0; i < columnas.size(); ++i) {
            TField* campo = t->FieldByName(columnas.at(i));
            if (valores.at(i).isNull())
                campo->SetValue(QVariant()); // an empty item stays empty
            else
                campo->SetValue(valores.at(i));
        }
        t->Post();
        return true;
    } catch (const std::exception&) {
        // The table outlives this call, so an edit or append that did not reach Post must be
        // dropped before the next use.
        fw::dataset::CancelarTrasFallo(t);
        MensajeAviso(QStringLiteral("¡Error grabando el registro de responsabilidad!"));
        return false;
    }
}
