#pragma once
// The print templates a company starts with.
//
// Every listing and document the program prints through a template of
// IMPRESO has one ready when the company is new, so that it prints before
// anybody has written a template. They live beside the structure files, in
// the folder IMPRESOS of the structure folder, one text file a template
// named after its code ("PIZARRA.TXT"): lines "Campo=Valor" for the
// template's columns (Descripcion, TipoDocumento, Modo, Formato,
// ImpresoraPorDefecto, ControlImpresion, TablaControlImpresion) up to the
// first blank line; the rest of the file is the template text
// (Instrucciones), its lines joined by CR LF as the print engine reads them.
//
// They go in when the table IMPRESO is created from the structure files,
// and the program creates that table when it activates a company that has
// none, so a new company (the first one of a fresh installation among them)
// has them from its first start. A template already there (the same code)
// is left as it is: rows loaded before, or a user's own, always win.
#include <QList>
#include <QString>

namespace fw::db {
class TDbConnection;
}
class TContextoDatos;

struct TImpresoInicial {
    QString Codigo;
    QString Descripcion;
    QString TipoDocumento;
    QString Modo;
    QString Formato;
    QString ImpresoraPorDefecto;
    QString ControlImpresion;
    QString TablaControlImpresion;
    QString Instrucciones;
};

// The folder of the initial templates in the structure folder in force.
QString CarpetaImpresosIniciales();
// The templates of the folder (the structure folder's when empty), in code
// order; a file that cannot be read is left out and named in *Error.
QList<TImpresoInicial> LeerImpresosIniciales(const QString& Carpeta = QString(), QString* Error = nullptr);
// One template from its file's text; the code comes from the file's name.
TImpresoInicial ImpresoInicialDeTexto(const QString& Codigo, const QString& Texto);

// Writes on the connection's IMPRESO the initial templates whose code it
// does not hold yet, in one transaction: the number written, or -1 with
// *Error saying why (nothing written then).
int AltaImpresosIniciales(fw::db::TDbConnection& Conexion, const QString& Carpeta = QString(),
                          QString* Error = nullptr);

// The active company's IMPRESO, created (with its initial templates) when
// the company has none. False when it is missing and could not be made
// (the creation has said why).
bool CreacionImpresosEmpresaOK(TContextoDatos& Contexto);
