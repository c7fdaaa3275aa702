// The keyed table's connection: binding by DatabaseName to a connection of
// the data context, Refresh, and the field settings kept across
// the table's re-opens.
#include "data/TZRBTable_Interno.h"

#include "data/AccesoDatos.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/MessageService.h"

namespace zrbTableConexion {

// Settles which database connection a table works on, and carries its position and field settings
// through re-reads. A name binds the table either to a shared connection component or to a
// connection string of its own, and Conexion opens whichever is bound on demand. Each rebinding
// marks the catalogue as unread. Field settings are kept as text lines and go back only to a table
// of the same name.
const QString kDatabaseEmpresaTabla = QStringLiteral("Database");
const QString kAliasEmpresaTabla = QStringLiteral("ZRBPDX");

fw::db::TDbException SinConexion(const QString& Tabla)
{
    fw::db::TDbError error;
    error.Class = fw::db::TDbErrorClass::ConnectionFailed;
    error.Text = QStringLiteral("La tabla ") + Tabla + QStringLiteral(" no tiene conexión");
    return fw::db::TDbException(error);
}

} // namespace zrbTableConexion

using namespace zrbTableConexion;

// The name is stored before the search, so it stays even when no binding is made or the binding
// fails.
void TZRBTable::SetDatabaseName(const QString& Valor)
{
    fDatabaseName = Valor;
    try {
        // The connection components are the data context's, whose owner is
        // a direct child of the top of the owner chain (the application). A
        // table made by code without such a chain stays as it was.
        if (!PropietarioConexionesDeDataset(this))
            return;

        TZRBDatabase* ultima = nullptr;
        TZRBDatabase* tomada = nullptr;
        // A name starting with '?' matches no component: the loop stops at the first one, which
        // only lends its connection string as a base.
        const bool propia = Valor.startsWith(QLatin1Char('?'));
        for (TZRBDatabase* database : ConexionesContextoDatos()) {
            ultima = database;
            if (propia)
                break;
            const bool mismoNombre = database->DatabaseName() == Valor;
            // The component called Database is a fallback. With the name X it is held while the
            // search goes on, and a later component whose DatabaseName is X replaces it; with
            // ZRBPDX or an empty name the search ends there.
            if (mismoNombre || database->objectName() == kDatabaseEmpresaTabla) {
                tomada = database;
                if (mismoNombre || Valor == kAliasEmpresaTabla || Valor.isEmpty())
                    break;
            }
        }
        if (tomada)
            SetConnection(tomada);
        else
            SetConnectionString(CadenaOtraBaseDatos(ultima ? ultima->GetConnectionString() : QString(), Valor));
    } catch (const std::exception& e) {
        QString motivo = QString::fromLocal8Bit(e.what());
        // These two exception types carry their message as a QString, which is used instead of the
        // converted what().
        if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e))
            motivo = b->Error.Text;
        else if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
            motivo = d->Texto();
        fw::ui::TMessageService::Instance().ShowMessage(
            QStringLiteral("Error en la asignación de la propiedad DatabaseName en el TZRBTable ") + objectName()
            + QStringLiteral("\r\nMotivo: ") + motivo);
    }
}

// Component and connection string exclude each other, so each setter clears the other one. A
// direct connection is left in place and still wins in Conexion.
void TZRBTable::SetConnection(TZRBDatabase* Database)
{
    fDatabase = Database;
    fConnectionString.clear();
    d->Propia.reset();
    d->CatalogoLeido = false;
}

void TZRBTable::SetConnectionString(const QString& Cadena)
{
    fDatabase = nullptr;
    fConnectionString = Cadena;
    d->Propia.reset();
    d->CatalogoLeido = false;
}

// Passing null returns the table to its component or string, since neither is touched here.
void TZRBTable::SetConexionDirecta(fw::db::TDbConnection* Conexion)
{
    d->Directa = Conexion;
    d->CatalogoLeido = false;
}

// The order is direct connection, component, string. Callers should ask again for each operation:
// a string's connection found closed is replaced by a new object.
fw::db::TDbConnection& TZRBTableInterno::Conexion(const TZRBTable& T)
{
    if (T.d->Directa)
        return *T.d->Directa;
    if (T.fDatabase) {
        if (!T.fDatabase->Connected())
            T.fDatabase->Open();
        return *T.fDatabase->Conexion();
    }
    if (!T.fConnectionString.isEmpty()) {
        if (!T.d->Propia || !T.d->Propia->IsOpen())
            T.d->Propia = AbrirConexionDeCadena(T.fConnectionString);
        return *T.d->Propia;
    }
    throw SinConexion(T.fTableName);
}

void TZRBTable::Refresh()
{
    // InternalDelete raises fEliminando while its statement runs, and a refresh asked for in that
    // time is ignored.
    if (fEliminando || !Active())
        return;
    // The details shown through this table's data source go back to their
    // rows afterwards.
    QList<QPair<QPointer<TZRBTable>, QString>> detalles;
    try {
        if (MyDataSource && parent()) {
            for (QObject* hermano : parent()->children()) {
                auto* detalle = qobject_cast<TZRBTable*>(hermano);
                // Bookmarks are taken before the master is re-read, because that can move its
                // details. The guarded pointers allow for a detail destroyed meanwhile.
                if (detalle && detalle != this && detalle->Active() && detalle->MasterSource() == MyDataSource)
                    detalles.append({detalle, detalle->BookMark()});
            }
        }
        TDataSet::Refresh();
        for (const auto& [detalle, marca] : detalles) {
            if (!detalle || !detalle->Active())
                continue;
            // Caught for each detail, so one that cannot find its row does not stop the others.
            try {
                detalle->SetBookMark(marca);
            } catch (...) {
                fw::dataset::FalloTolerado("a detail table back on its row");
            }
        }
    } catch (...) {
        // A refresh that fails leaves the table as the failure left it.
        fw::dataset::FalloTolerado("a failed refresh leaves the table as it was");
    }
}

void TZRBTable::GuardarPropiedadesCampos()
{
    // Every close of every table comes here: each line is made in one
    // allocation.
    PropiedadesTFields.clear();
    PropiedadesTFields.reserve(Fields().size() + 1);
    // The table name goes first as the key that RestaurarPropiedadesCampos checks.
    PropiedadesTFields << fTableName;
    for (const fw::dataset::TField* campo : Fields()) {
        const QString tag = QString::number(campo->Tag);
        const QString ancho = QString::number(campo->DisplayWidth);
        const QLatin1String soloLectura = campo->ReadOnly ? QLatin1String(",ReadOnly") : QLatin1String();
        QString linea;
        // The 2 counts '=' and the comma after the tag; the read-only suffix brings its own comma.
        // CODIGO with tag 3, width 10 and read-only gives "CODIGO=3,10,ReadOnly", 6+1+2+9+2 = 20
        // characters.
        linea.reserve(campo->FieldName().size() + tag.size() + ancho.size() + soloLectura.size() + 2);
        linea.append(campo->FieldName()).append(QLatin1Char('=')).append(tag).append(QLatin1Char(','));
        linea.append(ancho).append(soloLectura);
        PropiedadesTFields << linea;
    }
}

void TZRBTable::RestaurarPropiedadesCampos()
{
    if (PropiedadesTFields.size() <= 1 || PropiedadesTFields.first() != fTableName)
        return;
    TZRBEnlaceDataSource* enlace = TZRBTableInterno::Enlace(*this);
    for (const QString& linea : PropiedadesTFields.mid(1)) {
        const int igual = linea.indexOf(QLatin1Char('='));
        fw::dataset::TField* campo = FindField(linea.left(igual));
        if (igual < 0 || !campo)
            continue; // a field that no longer exists
        const QStringList partes = linea.mid(igual + 1).split(QLatin1Char(','));
        // The third part is missing for a writable field, and value(2) then gives an empty text.
        // ReadOnly is only ever set here, so a field already read-only stays so.
        if (partes.value(2) == QLatin1String("ReadOnly"))
            campo->ReadOnly = true;
        campo->Tag = partes.value(0).toInt();
        // The flag is up only around the width assignment, marking it for the data source link as
        // made by the table.
        if (enlace)
            enlace->SetAsignandoDisplayWidth(true);
        const int ancho = partes.value(1).toInt();
        if (campo->DisplayWidth != ancho)
            campo->DisplayWidth = ancho;
        if (enlace)
            enlace->SetAsignandoDisplayWidth(false);
    }
}

// Null while the table is bound by connection string; a direct connection is not reported here.
TZRBDatabase* TZRBTable::Connection() const
{
    return fDatabase.data();
}
