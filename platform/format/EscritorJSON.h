#pragma once
// JSON written member by member, in the order the caller gives, for the
// services that expect their members in a stated order (Qt's own objects
// sort them by name). The text is pure ASCII: every character below code 32
// or above code 127 is written as a \u escape of four hexadecimal digits (a
// character beyond the basic plane as its two UTF-16 halves), the quotation
// mark and the backslash behind a backslash.
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace fw {

// The text as a JSON string, quotation marks included.
QByteArray TextoJSON(const QString& Texto);

class TEscritorJSON {
public:
    // Inside an object, a value or a container opened next takes the name
    // given by Nombre; inside a list, or at the top, no name is given.
    TEscritorJSON& Nombre(const QString& Nombre);
    TEscritorJSON& AbrirObjeto();
    TEscritorJSON& CerrarObjeto();
    TEscritorJSON& AbrirLista();
    TEscritorJSON& CerrarLista();
    TEscritorJSON& Texto(const QString& Valor);
    TEscritorJSON& Entero(qint64 Valor);
    // A floating number, in the shortest form that reads back the same.
    TEscritorJSON& Real(double Valor);
    // A floating number in plain decimal notation (never an exponent), the
    // shortest that reads back the same: 1500000 and 0.00001 as such.
    TEscritorJSON& Decimal(double Valor);
    TEscritorJSON& Logico(bool Valor);
    TEscritorJSON& Nulo();
    // A list of texts as one value.
    TEscritorJSON& ListaTextos(const QStringList& Valores);
    // A value of Qt's JSON model, containers whole (an object's members in
    // Qt's order, by name); a whole number as such, another as Real.
    TEscritorJSON& Valor(const QJsonValue& Valor);

    // Shorthands for a named member.
    TEscritorJSON& Miembro(const QString& Nombre, const QString& Valor) { return this->Nombre(Nombre).Texto(Valor); }
    TEscritorJSON& Miembro(const QString& Nombre, const char* Valor)
    {
        return this->Nombre(Nombre).Texto(QString::fromUtf8(Valor));
    }

    // The text written so far (whole once every container is closed).
    const QByteArray& Resultado() const { return fTexto; }

private:
    void AntesDeValor();
    QByteArray fTexto;
    QList<bool> fPrimero; // per open container: nothing written in it yet
    bool fNombrePuesto = false;
};

} // namespace fw
