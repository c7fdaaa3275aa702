// The purchase documents' header lists and delivery address.
#include "purchasing/CabeceraDocumentoCompra.h"

#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "purchasing/Compras_Interno.h"

namespace compras {

TZRBTable* TablaListaCodigos(QObject* Form, const char* Nombre, const char* Tabla, const char* NombreFuente,
                             TZRBDataSource*& Fuente, const QString& Orden)
{
    auto* t = new TZRBTable(Form);
    t->setObjectName(QLatin1String(Nombre));
    t->SetDatabaseName(QStringLiteral("ZRBPDX"));
    t->SetTableName(QLatin1String(Tabla));
    if (!Orden.isEmpty())
        t->SetIndexFieldNames(Orden);
    t->SetReadOnly(true);
    Fuente = new TZRBDataSource(Form);
    Fuente->setObjectName(QLatin1String(NombreFuente));
    Fuente->SetDataSet(t);
    return t;
}

void ListarCodigos(fw::ui::TDBLookupComboBox* Lista, TZRBDataSource* Fuente, const char* Texto)
{
    Lista->SetListSource(Fuente);
    Lista->SetKeyField(QStringLiteral("Codigo"));
    Lista->SetListField(QLatin1String(Texto));
}

QStringList DatosDireccionRecepcion(fw::db::TDbConnection* Conexion, const QString& Codigo, const QStringList& Campos)
{
    QVariantList fila;
    if (Conexion && !Codigo.trimmed().isEmpty() && !Campos.isEmpty())
        fila = Fila(*Conexion,
                    QStringLiteral("SELECT ") + Campos.join(QStringLiteral(", "))
                        + QStringLiteral(" FROM DIRRECEP WHERE Codigo = ?"),
                    {Codigo.trimmed()}, static_cast<int>(Campos.size()));
    QStringList r;
    for (int i = 0; i < Campos.size(); ++i)
        r << fila.value(i).toString().trimmed();
    return r;
}

} // namespace compras
